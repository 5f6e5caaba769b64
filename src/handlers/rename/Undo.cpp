#include "handlers/rename/Undo.h"

#include <cstddef>
#include <memory>
#include <optional>

#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "renaming/JobThreads.h"
#include "renaming/JobUndo.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// The folder shown, by identity: the undo acts when it is one of the last job's folders,
// through whatever path it is shown.
std::optional<FolderIdentity> shownFolder(const Form1& form) {
    if (const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder(); shown != nullptr) {
        return shown->identity();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> undoableFileCount(Form1& form) {
    const std::optional<FolderIdentity> shown = shownFolder(form);
    if (!shown || form.BaseDir.empty()) {
        return std::nullopt;
    }
    return undoableFileCount(form.platform, form.BaseDir, *shown);
}

void undoLastCommit(Form1& form, UserQuestions& questions) {
    const std::optional<FolderIdentity> shown = shownFolder(form);
    UndoOutcome outcome;
    outcome.verdict = UndoOutcome::Verdict::NothingToUndo;
    if (shown && !form.BaseDir.empty()) {
        outcome = undoLastJob(
            form.platform, form.BaseDir, *shown,
            [&questions](std::size_t files, std::size_t folders) {
                return questions.confirmUndo(files, folders);
            },
            *form.progress, jobThreads(form.platform));
    }
    switch (outcome.verdict) {
        case UndoOutcome::Verdict::NothingToUndo:
            // Ctrl+Z reaches here with the menu entry grey: say why, as its tooltip does.
            if (const std::optional<UndoRefusal> refusal = whyNoUndo(form)) {
                form.messages.tell(*refusal);
            }
            return;
        case UndoOutcome::Verdict::Refused:
            // Said before the question: nothing was renamed.
            form.messages.tell(*outcome.report);
            return;
        case UndoOutcome::Verdict::NothingLeft:
            form.messages.tell(NothingLeftToUndo{});
            return;
        case UndoOutcome::Verdict::Declined:
            return;
        case UndoOutcome::Verdict::Done:
            break;
    }
    afterTheWork(form, withTrailingSlash(form.File1.path()), outcome.report);
}

std::optional<UndoRefusal> whyNoUndo(Form1& form) {
    if (form.BaseDir.empty()) {
        return UndoRefusal{};
    }
    return undoRefusal(form.platform, form.BaseDir, shownFolder(form));
}

}  // namespace minamori
