#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "form/UserQuestions.h"
#include "rules/WorkProgress.h"

class QMessageBox;
class QProgressDialog;

namespace minamori {

// The undo's confirmation and the start-up recovery question, as modal message boxes of the
// window.
class WindowQuestions : public UserQuestions {
public:
    explicit WindowQuestions(QWidget* owner) : owner_(owner) {}

    // Its default button (Enter) undoes; Escape does nothing.
    bool confirmUndo(std::size_t fileCount, std::size_t folderCount) override;
    // Three buttons; the default (Enter) and Escape leave the files as they are.
    RecoveryChoice askRecovery(const UnfinishedWork& work) override;
    // Its default button (Enter) and Escape stay.
    bool confirmEndWithoutSaving(const StepFailed& why) override;

    // The program is ending (a termination signal): the question open is answered as Escape
    // answers it, and every later one at once, without a box: nothing is undone, unfinished
    // work is left for the next start to ask about.
    void answerAsEscapeFromNowOn();

private:
    QPointer<QWidget> owner_;
    QPointer<QMessageBox> open_;  // the question being asked
    bool answerAsEscape_ = false;
};

// A modal progress dialog with a Cancel button for long work of the core. It appears only once
// the work has run for kThreshold; until then nothing is shown. While it shows, the window
// keeps being painted: the events waiting are handled between two renames, at most every
// kRepaintEvery, and the modal dialog keeps the user's input away from the window.
class WindowProgress : public WorkProgress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kThreshold{500};
    static constexpr std::chrono::milliseconds kRepaintEvery{30};

    // now is the clock; tests hand in one that a slow fake platform moves on.
    explicit WindowProgress(QWidget* owner, std::function<Clock::time_point()> now = Clock::now);
    ~WindowProgress() override;
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    // Replaces the clock (tests hand in one that a slow fake platform moves on).
    void useClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

    // A begin while work runs belongs to it (a read within the start's read): the dialog, its
    // kind and its clock stay those of the outer work until its own end.
    void begin(WorkKind kind, std::size_t total) override;
    bool advance(std::size_t done) override;
    void end() override;

    // Whether work is running under this progress, between begin and end.
    bool isRunning() const { return running_; }
    // Asks the running work to stop after the step in progress, as Cancel does.
    void requestStop() { stopRequested_ = true; }

    // The dialogs shown so far (for tests).
    int dialogsShown() const { return dialogsShown_; }

private:
    void showDialog();

    QPointer<QWidget> owner_;
    std::function<Clock::time_point()> now_;
    std::unique_ptr<QProgressDialog> dialog_;
    WorkKind kind_ = WorkKind::Commit;
    std::size_t total_ = 0;
    Clock::time_point started_;
    Clock::time_point lastRepaint_;
    bool running_ = false;
    bool stopRequested_ = false;
    int dialogsShown_ = 0;
    int nested_ = 0;  // begins inside the work under way, not ended yet
};

}  // namespace minamori
