#include "renaming/JobUndo.h"

#include "engine/RenameEngine.h"
#include "renaming/RunNotice.h"
#include "renaming/RunResults.h"

namespace minamori {

UndoOutcome undoLastJob(Platform& platform, const std::u16string& workDir,
                        const FolderIdentity& folder,
                        const std::function<bool(std::size_t files, std::size_t folders)>& confirm,
                        WorkProgress& progress, unsigned threads) {
    UndoOutcome outcome;
    // The folder by its identity: the last job must have renamed in this very folder, through
    // whatever path it was reached.
    std::optional<UndoPlan> plan = planUndo(platform, workDir, folder);
    if (!plan) {
        outcome.verdict = UndoOutcome::Verdict::NothingToUndo;
        return outcome;
    }
    const UndoableFiles files = filesStillRenamed(platform, *plan);
    if (files.verdict != EngineRun::Verdict::Done) {
        // Said before the question: nothing would be renamed.
        EngineRun refused;
        refused.verdict = files.verdict;
        refused.code = files.code;
        refused.kind = JournalKind::Undo;
        refused.folder = files.refusedFolder;
        outcome.verdict = UndoOutcome::Verdict::Refused;
        outcome.report = runNotice(refused);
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
    // The plan goes to the run: its pairs come back in the run.
    EngineRun run = undoCommit(platform, workDir, std::move(*plan), files, progress, threads);
    outcome.earlierWorkWaits = run.verdict == EngineRun::Verdict::EarlierWorkWaits;
    outcome.cancelled = run.cancelled;
    outcome.report = runNotice(run);
    if (run.verdict != EngineRun::Verdict::Done) {
        takeRunResults(run, outcome.restored, outcome.leftAlone, outcome.notices);
        return outcome;
    }
    // Folder after folder, by the job's layout, each file with its folder.
    for (std::size_t f = 0; f < run.folders.size(); ++f) {
        const std::size_t end =
            f + 1 < run.folders.size() ? run.folders[f + 1].firstPair : run.pairs.size();
        const std::size_t restoredBefore = outcome.restored.size();
        const std::size_t leftBefore = outcome.leftAlone.size();
        takeRunResults(run, run.folders[f].firstPair, end, outcome.restored, outcome.leftAlone);
        outcome.restoredIn.insert(outcome.restoredIn.end(),
                                  outcome.restored.size() - restoredBefore, run.folders[f].path);
        outcome.leftAloneIn.insert(outcome.leftAloneIn.end(), outcome.leftAlone.size() - leftBefore,
                                   run.folders[f].path);
    }
    takeRunNotes(run, outcome.notices);
    return outcome;
}

std::optional<std::size_t> undoableFileCount(Platform& platform, const std::u16string& workDir,
                                             const FolderIdentity& folder) {
    const std::optional<UndoPlan> plan = planUndo(platform, workDir, folder);
    if (!plan) {
        return std::nullopt;
    }
    return filesStillRenamed(platform, *plan).count;
}

std::optional<UndoRefusal> undoRefusal(Platform& platform, const std::u16string& workDir,
                                       const std::optional<FolderIdentity>& folder) {
    return whyNoUndo(platform, workDir, folder);
}

}  // namespace minamori
