/*
 * Plans the undo from the last commit's journal and the identity of the folder shown, then counts
 * the files that can still go back. The count alone serves undoableFileCount; undoLastCommit takes
 * the same plan on through the confirmation to the engine and then to afterTheWork. Nothing is
 * renamed before the user confirms.
 */
#include "handlers/rename/Undo.h"

#include "engine/JournalFiles.h"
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
        return;
    }
    const UndoableFiles files = filesStillRenamed(form.platform, *plan);
    if (files.verdict != EngineRun::Verdict::Done) {
        // Said before the question: nothing would be renamed.
        EngineRun refused;
        // Borrows runNotice for the wording by filling in just the fields a folder verdict reads.
        // The dereference needs a verdict other than NothingToDo, for which runNotice returns
        // nothing.
        refused.verdict = files.verdict;
        refused.code = files.code;
        refused.folder = plan->commit.folder;
        form.messages.tell(*runNotice(refused));
        return;
    }
    if (files.count == 0) {
        form.messages.tell(NothingLeftToUndo{});
        return;
    }
    if (!questions.confirmUndo(files.count)) {
        return;
    }
    // The engine gets the very files counted for the question, not a fresh count.
    const EngineRun run = undoCommit(form.platform, form.BaseDir, *plan, files, *form.progress);
    afterTheWork(form, withTrailingSlash(form.File1.path()), runNotice(run));
}

std::u16string lastCommitFolder(Form1& form) {
    if (form.BaseDir.empty()) {
        return {};
    }
    // Only the folder in the journal's head is wanted here. A journal that was not read, or is
    // absent, gives "" just as an empty BaseDir does.
    const JournalFile file = readCurrentJournal(form.platform, form.BaseDir, JournalKind::Commit,
                                                JournalReader::Keep::OutcomesOnly);
    if (file.state != JournalFile::State::Read || !file.journal) {
        return {};
    }
    return file.journal->head.folder;
}

}  // namespace minamori
