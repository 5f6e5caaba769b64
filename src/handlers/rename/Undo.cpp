#include "handlers/rename/Undo.h"

#include <memory>
#include <optional>

#include "engine/RenameEngine.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// The undo of the last commit, when the folder shown is the very folder it renamed in
// (through whatever path it is shown).
std::optional<UndoPlan> undoPlanFor(Form1& form) {
    const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder();
    if (shown == nullptr || form.BaseDir.empty()) {
        return std::nullopt;
    }
    return planUndo(form.platform, form.BaseDir, shown->identity());
}

}  // namespace

std::optional<std::size_t> undoableFileCount(Form1& form) {
    const std::optional<UndoPlan> plan = undoPlanFor(form);
    if (!plan) {
        return std::nullopt;
    }
    return filesStillRenamed(form.platform, *plan).count;
}

void undoLastCommit(Form1& form, UserQuestions& questions) {
    const std::optional<UndoPlan> plan = undoPlanFor(form);
    if (!plan) {
        // Ctrl+Z reaches here with the menu entry grey: say why, as its tooltip does.
        if (const std::optional<UndoRefusal> refusal = whyNoUndo(form)) {
            form.messages.tell(*refusal);
        }
        return;
    }
    const UndoableFiles files = filesStillRenamed(form.platform, *plan);
    if (files.verdict != EngineRun::Verdict::Done) {
        // Said before the question: nothing would be renamed.
        EngineRun refused;
        refused.verdict = files.verdict;
        refused.code = files.code;
        refused.folder = files.refusedFolder;
        form.messages.tell(*runNotice(refused));
        return;
    }
    if (files.count == 0) {
        form.messages.tell(NothingLeftToUndo{});
        return;
    }
    if (!questions.confirmUndo(files.count, files.folderCount)) {
        return;
    }
    const EngineRun run = undoCommit(form.platform, form.BaseDir, *plan, files, *form.progress);
    afterTheWork(form, withTrailingSlash(form.File1.path()), runNotice(run));
}

std::optional<UndoRefusal> whyNoUndo(Form1& form) {
    if (form.BaseDir.empty()) {
        return UndoRefusal{};
    }
    std::optional<FolderIdentity> shown;
    if (const std::shared_ptr<HeldFolder>& held = form.File1.heldFolder(); held != nullptr) {
        shown = held->identity();
    }
    return whyNoUndo(form.platform, form.BaseDir, shown);
}

}  // namespace minamori
