#include "renaming/JobRecovery.h"

#include <utility>

#include "engine/RenameEngine.h"
#include "platform/PlatformError.h"
#include "rules/PairsOnDisk.h"

namespace minamori {

UnfinishedWork unfinishedWork(const UnfinishedJournal& unfinished) {
    const JournalHead& head = unfinished.journal.head;
    return UnfinishedWork{.kind = head.kind,
                          .folder = head.folder,
                          .folderCount = 1 + head.moreFolders.size(),
                          .total = head.pairs.size(),
                          .renamed = countPlaces(unfinished.places, PairPlace::New)};
}

std::size_t filesToMove(const UnfinishedJournal& unfinished, RecoveryChoice choice) {
    std::size_t count = countPlaces(unfinished.places, PairPlace::Hop);
    switch (choice) {
        case RecoveryChoice::Finish:
            count += countPlaces(unfinished.places, PairPlace::Old);
            break;
        case RecoveryChoice::Rollback:
            count += countPlaces(unfinished.places, PairPlace::New);
            break;
        case RecoveryChoice::Leave:
            break;
    }
    return count;
}

RecoveryOutcome recoverJob(Platform& platform, UnfinishedJournal& unfinished, RecoveryChoice choice,
                           WorkProgress& progress, unsigned threads) {
    RecoveryOutcome outcome;
    RecoveryRun run;
    try {
        run = recoverUnfinished(platform, unfinished, choice, progress, threads);
    } catch (const PlatformError& error) {
        outcome.failed = true;
        outcome.report.emplace_back(stepFailed(FailedStep::AppendRecovery, error));
        return outcome;
    }
    outcome.filesLeft = !run.failed.empty() || run.cancelled || run.missing > 0;
    outcome.journalIncomplete = run.journalIncomplete.has_value();
    std::vector<FailedRename> failed;
    for (const RecoveryFailure& failure : run.failed) {
        failed.push_back({.from = failure.from,
                          .to = failure.to,
                          .code = failure.code,
                          .sourceNotAFile = failure.sourceNotAFile});
    }
    outcome.report.emplace_back(RecoveryDone{run.choice, run.underNew, run.underOld, run.missing,
                                             run.cancelled, std::move(failed)});
    if (run.journalIncomplete) {
        outcome.report.emplace_back(JournalIncomplete{unfinished.path, *run.journalIncomplete});
    }
    for (const std::u16string& folder : run.foldersWithoutFullGuard) {
        outcome.report.emplace_back(RenamedWithoutFullGuard{folder});
    }
    return outcome;
}

}  // namespace minamori
