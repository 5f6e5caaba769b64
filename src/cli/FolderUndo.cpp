#include "cli/FolderUndo.h"

#include "engine/RenameEngine.h"
#include "platform/Path.h"

namespace minamori::cli {

UndoOutcome undoLastRenaming(
    Platform& platform, const std::u16string& listsFolder, const std::u16string& folder,
    const std::function<bool(std::size_t files, std::size_t folders)>& confirm,
    WorkProgress& progress, unsigned threads) {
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
        refused.folder = files.refusedFolder;
        takeRunResults(refused, outcome.restored, outcome.leftAlone, outcome.notices);
        return outcome;
    }
    if (files.count == 0) {
        outcome.verdict = UndoOutcome::Verdict::NothingLeft;
        return outcome;
    }
    if (!confirm(files.count, files.folderCount)) {
        outcome.verdict = UndoOutcome::Verdict::Declined;
        return outcome;
    }
    const EngineRun run = undoCommit(platform, workDir, *plan, files, progress, threads);
    outcome.earlierWorkWaits = run.verdict == EngineRun::Verdict::EarlierWorkWaits;
    outcome.cancelled = run.cancelled;
    takeRunResults(run, outcome.restored, outcome.leftAlone, outcome.notices);
    // Each file's folder, by the job's layout.
    for (std::size_t f = 0; f < run.folders.size(); ++f) {
        const std::size_t end =
            f + 1 < run.folders.size() ? run.folders[f + 1].firstPair : run.pairs.size();
        std::vector<RenamePair> restored;
        std::vector<FileRefusal> leftAlone;
        takeRunResults(run, run.folders[f].firstPair, end, restored, leftAlone);
        outcome.restoredIn.insert(outcome.restoredIn.end(), restored.size(), run.folders[f].path);
        outcome.leftAloneIn.insert(outcome.leftAloneIn.end(), leftAlone.size(),
                                   run.folders[f].path);
    }
    return outcome;
}

}  // namespace minamori::cli
