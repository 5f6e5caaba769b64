#pragma once

#include <QWidget>

#include "form/Form1.h"
#include "form/Startup.h"
#include "window/JournalDialogs.h"
#include "window/MessageBoxes.h"
#include "window/ModelSync.h"

class QListView;

namespace minamori {

class PackedLinesEdit;

// The real window over a Form1 whose start-up sequence has run: every control of the fixed
// layout as a widget bound to its model, the two lines drawn on the surface, and the shutdown
// sequence run once on whatever closes the window (its close box, the exit button, the end of
// the desktop session, the application quitting). When a later start of the program asks
// (through the platform), the window comes forward: shown, raised and activated. F5 reads the
// folder shown again. A click on Label12, Check1's visible caption, clicks Check1. An item of
// Dir1, File1 or List1 whose text is cut at the edge shows it whole as its tooltip. A folder (or
// a file, for its folder) dropped on the window, or handed in by a later start, is opened.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow(Form1& form, MessageBoxes& messages, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The desktop session asks to save: the shutdown sequence runs, but the window stays
    // open, since the session may go on (a cancelled log-out). If the application then quits,
    // nothing runs twice; if the user goes on working, the next close runs it again. While a
    // commit, an undo or a recovery runs, the request waits for the work to end: a checkpoint
    // of the session must not stop it (only the close that ends a session does).
    void commitSessionData();

    // Once the window is shown at start-up: the second part of the start-up, which reads the
    // remembered folder, once the window has been painted, under the window's progress (a slow or
    // huge folder shows how far it got). False when the start cannot go on; the user is told once
    // the window is gone (abandonStart), as for a start that fails before the window.
    bool openRememberedFolderAtStart(PendingStartup& pending);
    // The start failed after the window was shown: it goes without the shutdown sequence.
    void abandonStart();
    // A close came before the start had shown the remembered folder: the window closes
    // without a shutdown sequence to run (the settings file keeps that folder) and asks
    // nothing more.
    bool closedDuringStart() const { return closedDuringStart_; }

    // Once the window is shown at start-up: asks about a commit or undo that did not finish.
    void offerRecoveryAtStart();

    // Undoes the last commit when there is one for the folder shown (Ctrl+Z outside the text
    // boxes, and the file list's context menu).
    void undoLastCommitOfFolder();

    // Ends the program as a close does, whatever is under way (a termination signal): a
    // question open is answered as Escape answers it, work under the progress dialog stops
    // after the rename in progress, and the window closes once the user action has ended.
    void closeForTermination();

    // The progress of the core's long work, and the questions (tests reach them here).
    WindowProgress& progress() { return progress_; }
    WindowQuestions& questions() { return questions_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void nameControls();
    void buildUndo(QWidget* file1);
    void pairFile1WithText1(QListView* file1, PackedLinesEdit* text1);
    void setTabOrder();
    void letList1TakeFocus(bool uncovered);
    void answerLaterStarts();
    void comeForward();

public:
    // Opens a folder (or the folder of a file) handed in by a later start or a drop, as the
    // start-up opens the remembered one; nothing while work or a question is under way.
    void openFromOutside(const std::u16string& path);

private:
    void runShutdownOnce();
    // Closes the window for the program's own reasons, with no question about the list.
    void closeByProgram();
    void keepRememberedFolderIfStarting();
    void waitUntilPainted();
    void resumeAfterSessionCommit();

    Form1& form_;
    MessageBoxes& messages_;
    ModelSync sync_;
    WindowQuestions questions_;
    WindowProgress progress_;
    bool shutDown_ = false;
    bool closeAfterWork_ = false;   // a close came while work ran under the progress dialog
    bool commitAfterWork_ = false;  // so did the session's request to save
    bool sessionCommitted_ = false;
    bool closedDuringStart_ = false;  // a close came before it was shown
    bool programClose_ = false;       // the close under way is closeByProgram's
    bool painted_ = false;
};

}  // namespace minamori
