#include "renaming/JobRename.h"

#include <cstddef>
#include <utility>

#include "engine/RenameEngine.h"
#include "platform/Path.h"
#include "renaming/RunNotice.h"
#include "renaming/RunResults.h"

namespace minamori {

JobRenamed renameJob(Platform& platform, const std::u16string& workDir,
                     std::vector<FolderPlan> plans, WorkProgress& progress, unsigned threads) {
    JobRenamed result;
    result.folders.resize(plans.size());
    std::vector<FolderRenames> folders;
    std::vector<std::size_t> planOf;  // the plan of each folder of the job
    for (std::size_t k = 0; k < plans.size(); ++k) {
        result.folders[k].folder = plans[k].folder;
        if (plans[k].held != nullptr && !plans[k].changes.empty()) {
            result.folders[k].planned = plans[k].changes.size();
            folders.push_back(
                {plans[k].held.get(), plans[k].heldPath, std::move(plans[k].changes)});
            planOf.push_back(k);
        }
    }
    if (folders.empty()) {
        return result;
    }
    EngineRun run = commitJob(platform, workDir, std::move(folders), progress, threads);
    for (const std::u16string& replaced : run.foldersReplaced) {
        for (const std::size_t k : planOf) {
            if (normalizeFolderPath(plans[k].heldPath) == replaced) {
                result.folders[k].folderReplaced = true;
            }
        }
    }
    result.report = run.verdict == EngineRun::Verdict::FolderReplaced
                        ? Notice{FolderReplaced{plans[planOf.front()].heldPath}}
                        : runNotice(run);
    switch (run.verdict) {
        case EngineRun::Verdict::FolderReplaced:
            for (const std::size_t k : planOf) {
                result.folders[k].folderReplaced = true;
            }
            return result;
        case EngineRun::Verdict::EarlierWorkWaits:
            result.earlierWorkWaits = true;
            result.waitingFolder = run.folder;
            return result;
        case EngineRun::Verdict::Done:
            break;
        case EngineRun::Verdict::NothingToDo:
        case EngineRun::Verdict::FolderUnreadable:
        case EngineRun::Verdict::JournalNotWritten:
            takeRunResults(run, result.folders[planOf.front()].renamed,
                           result.folders[planOf.front()].failed, result.notices);
            return result;
    }
    // The job's folders are the plans' not replaced, in their order.
    std::size_t f = 0;
    for (const std::size_t k : planOf) {
        if (result.folders[k].folderReplaced || f >= run.folders.size()) {
            continue;
        }
        const std::size_t end =
            f + 1 < run.folders.size() ? run.folders[f + 1].firstPair : run.pairs.size();
        takeRunResults(run, run.folders[f].firstPair, end, result.folders[k].renamed,
                       result.folders[k].failed);
        ++f;
    }
    result.cancelled = run.cancelled;
    takeRunNotes(run, result.notices);
    return result;
}

}  // namespace minamori
