#include "window/JournalDialogs.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "texts/Captions.h"
#include "texts/Catalogue.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

QString progressLabel(WorkKind kind, std::size_t done) {
    switch (kind) {
        case WorkKind::Commit:
            return toQString(progressText(JournalKind::Commit, false));
        case WorkKind::Undo:
            return toQString(progressText(JournalKind::Undo, false));
        case WorkKind::Recovery:
            return toQString(progressText(JournalKind::Commit, true));
        case WorkKind::ProvisionalRename:
            return QString::fromUtf16(kProvisionalRenameProgressText);
        case WorkKind::FolderRead:
        case WorkKind::FolderReadAgain:
            return toQString(folderReadProgressText(done));
    }
    return {};
}

}  // namespace

void WindowQuestions::answerAsEscapeFromNowOn() {
    // Set before the reject, so that a question asked while the open one unwinds is already
    // answered without a box.
    answerAsEscape_ = true;
    if (open_) {
        open_->reject();  // no button clicked: the answer of Escape
    }
}

bool WindowQuestions::confirmUndo(std::size_t fileCount, std::size_t folderCount) {
    if (answerAsEscape_) {
        return false;
    }
    QMessageBox box(QMessageBox::Question, QString::fromUtf16(captions::kWindow),
                    toQString(undoQuestionText(fileCount, folderCount)), QMessageBox::NoButton,
                    owner_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* undo = box.addButton(toQString(kUndoButtonCaption), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(toQString(kKeepButtonCaption), QMessageBox::RejectRole);
    box.setDefaultButton(undo);
    box.setEscapeButton(keep);
    open_ = &box;
    box.exec();
    return box.clickedButton() == undo;
}

bool WindowQuestions::confirmEndWithoutSaving(const StepFailed& why) {
    if (answerAsEscape_) {
        return true;  // the program is ending whatever is answered: nothing to stay for
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf16(captions::kWindow),
                    toQString(messageText(why) + u"\n\n" + kEndWithoutSavingQuestion),
                    QMessageBox::NoButton, owner_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* end =
        box.addButton(QString::fromUtf16(kEndWithoutSavingCaption), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QString::fromUtf16(kStayCaption), QMessageBox::RejectRole);
    box.setObjectName(QStringLiteral("endWithoutSavingQuestion"));
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    open_ = &box;
    box.exec();
    return box.clickedButton() == end;
}

RecoveryChoice WindowQuestions::askRecovery(const UnfinishedWork& work) {
    if (answerAsEscape_) {
        return RecoveryChoice::Leave;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf16(captions::kWindow),
                    toQString(recoveryQuestionText(work.kind, work.folder, work.total, work.renamed,
                                                   work.folderCount)),
                    QMessageBox::NoButton, owner_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* finish = box.addButton(toQString(kRecoveryFinishCaption), QMessageBox::AcceptRole);
    QPushButton* rollback =
        box.addButton(toQString(kRecoveryRollbackCaption), QMessageBox::DestructiveRole);
    QPushButton* leave = box.addButton(toQString(kRecoveryLeaveCaption), QMessageBox::RejectRole);
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    open_ = &box;
    box.exec();
    if (box.clickedButton() == finish) {
        return RecoveryChoice::Finish;
    }
    if (box.clickedButton() == rollback) {
        return RecoveryChoice::Rollback;
    }
    return RecoveryChoice::Leave;
}

WindowProgress::WindowProgress(QWidget* owner, std::function<Clock::time_point()> now)
    : owner_(owner), now_(std::move(now)) {}

// Defined here because the header only declares QProgressDialog, and the unique_ptr needs the
// complete type to delete it.
WindowProgress::~WindowProgress() = default;

void WindowProgress::begin(WorkKind kind, std::size_t total) {
    if (running_) {
        ++nested_;  // part of the work under way (the start's folder read): one dialog for all
        return;
    }
    kind_ = kind;
    total_ = total;
    started_ = now_();
    running_ = true;
    stopRequested_ = false;
}

bool WindowProgress::advance(std::size_t done) {
    if (!running_) {
        return false;
    }
    if (stopRequested_) {
        return true;
    }
    const Clock::time_point now = now_();
    if (!dialog_) {
        // For work begun at 0 ms with calls at 490 and 510 ms, the second call opens the dialog.
        if (now - started_ < kThreshold) {
            return false;
        }
        showDialog();
        // Set back by one full interval, so that the check below passes and the new dialog gets
        // the real count in this same call.
        lastRepaint_ = now - kRepaintEvery;
    }
    if (now - lastRepaint_ >= kRepaintEvery || done == total_) {
        lastRepaint_ = now;
        if (total_ == 0) {
            // No total to measure against (a folder read): a busy bar and the count so far.
            dialog_->setLabelText(progressLabel(kind_, done));
        } else {
            dialog_->setLabelText(progressLabel(kind_, done) + u'\n' +
                                  toQString(progressCountText(done, total_)));
            // The dialog counts in int, so a larger count is capped as the maximum is in
            // showDialog.
            dialog_->setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
        }
        // Events handled here can cancel the dialog or request a stop, and the return below picks
        // that up at once. They must not lead to end(), which would destroy dialog_ before it is
        // read.
        QCoreApplication::processEvents();
    }
    return stopRequested_ || dialog_->wasCanceled();
}

void WindowProgress::end() {
    if (nested_ > 0) {
        --nested_;
        return;
    }
    running_ = false;
    dialog_.reset();
}

void WindowProgress::showDialog() {
    const QString label =
        total_ == 0 ? progressLabel(kind_, 0)
                    : progressLabel(kind_, 0) + u'\n' + toQString(progressCountText(0, total_));
    // A dialog's frame without minimise and maximise boxes; the Cancel button is its way out.
    dialog_ = std::make_unique<QProgressDialog>(
        label, toQString(kCancelButtonCaption), 0,
        static_cast<int>(std::min<std::size_t>(total_, INT_MAX)), owner_,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog_->setObjectName(QStringLiteral("progressDialog"));
    dialog_->setWindowTitle(QString::fromUtf16(captions::kWindow));
    // Wide enough for the whole title beside the frame's buttons, and for the count to grow.
    const QFontMetrics metrics(dialog_->font());
    dialog_->setMinimumWidth(std::max(dialog_->sizeHint().width(),
                                      metrics.horizontalAdvance(dialog_->windowTitle()) * 2 +
                                          metrics.horizontalAdvance(QStringLiteral("0")) * 20));
    dialog_->setWindowModality(Qt::WindowModal);
    // advance measures the delay itself, so the dialog's own is switched off.
    dialog_->setMinimumDuration(0);
    // Reaching the maximum must neither reset nor hide the dialog; end takes it down.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    if (kind_ == WorkKind::FolderReadAgain) {
        dialog_->setCancelButton(nullptr);  // nothing to go back to
    }
    dialog_->show();
    ++dialogsShown_;
    QCoreApplication::processEvents();
}

}  // namespace minamori
