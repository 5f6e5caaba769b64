#include "cli/FolderUndo.h"

#include "engine/RenameEngine.h"
#include "platform/Path.h"

namespace minamori::cli {

UndoOutcome undoLastRenaming(Platform& platform, const std::u16string& listsFolder,
                             const std::u16string& folder,
                             const std::function<bool(std::size_t files)>& confirm,
                             WorkProgress& progress) {
    // The folder by its identity, as the window's undo finds it: the last commit must have
    // renamed in this very folder, through whatever path it was reached.
    const FolderIdentity identity = platform.holdFolder(folder)->identity();
    const std::u16string workDir = withTrailingSlash(listsFolder);
    UndoOutcome outcome;
    const std::optional<UndoPlan> plan = planUndo(platform, workDir, identity);
    if (!plan) {
        outcome.verdict = UndoOutcome::Verdict::NothingToUndo;
        return outcome;
    }
    const UndoableFiles files = filesStillRenamed(platform, *plan);
    if (files.verdict != EngineRun::Verdict::Done) {
        // Said before the question, as the window says it: nothing would be renamed.
        EngineRun refused;
        refused.verdict = files.verdict;
        refused.code = files.code;
        refused.kind = JournalKind::Undo;
        refused.folder = plan->commit.folder;
        takeRunResults(refused, outcome.restored, outcome.leftAlone, outcome.notices);
        return outcome;
    }
    if (files.count == 0) {
        outcome.verdict = UndoOutcome::Verdict::NothingLeft;
        return outcome;
    }
    if (!confirm(files.count)) {
        outcome.verdict = UndoOutcome::Verdict::Declined;
        return outcome;
    }
    const EngineRun run = undoCommit(platform, workDir, *plan, files, progress);
    outcome.earlierWorkWaits = run.verdict == EngineRun::Verdict::EarlierWorkWaits;
    outcome.cancelled = run.cancelled;
    takeRunResults(run, outcome.restored, outcome.leftAlone, outcome.notices);
    return outcome;
}

}  // namespace minamori::cli
