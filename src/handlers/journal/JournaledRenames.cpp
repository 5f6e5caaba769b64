/*
 * Carries out a batch of renames pair by pair, keeping the results, the journal and the progress
 * in step. Each outcome goes to the journal before the user may stop the run and before the next
 * file is touched, so the journal is behind the disk by one rename at most. results[i] belongs to
 * head.pairs[i] throughout.
 */
#include "handlers/journal/JournaledRenames.h"

#include <algorithm>

#include "platform/PlatformError.h"

namespace minamori {
namespace {

PairResult outcomeOfFailure(const PlatformError& error, JournalKind kind) {
    const bool changedSince =
        error.code() == ErrorCode::FileNotFound || error.code() == ErrorCode::FileAlreadyExists;
    const PairOutcome outcome =
        kind == JournalKind::Undo && changedSince ? PairOutcome::Skipped : PairOutcome::Failed;
    return {outcome, error.number(), error.reason()};
}

}  // namespace

std::size_t RenameRun::renamed() const {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const PairResult& r) { return r.outcome == PairOutcome::Renamed; }));
}

RenameRun runJournaledRenames(Platform& platform, const JournalHead& head, JournalWriter& journal,
                              WorkProgress& progress, WorkKind kind) {
    const std::size_t total = head.pairs.size();
    RenameRun run;
    run.results.resize(total);
    {
        // Ends the progress also when a rename throws what no handler expects (the process is
        // about to end, as far as the journal knows).
        const ProgressScope scope(progress, kind, total);
        for (std::size_t i = 0; i < total; ++i) {
            const RenamePair& pair = head.pairs[i];
            PairResult& result = run.results[i];
            try {
                platform.renameWithoutReplacingVia(head.folder, pair.from, pair.to, head.hopName);
                result.outcome = PairOutcome::Renamed;
            } catch (const PlatformError& error) {
                result = outcomeOfFailure(error, head.kind);
            }
            journal.record(i, result);
            run.reached = i + 1;
            // A stop asked for after the last pair is ignored, as no work is left. With three
            // pairs, a stop after the second journals 2 and marks results[2] NotReached; after the
            // third the run counts as complete.
            if (progress.advance(i + 1) && i + 1 < total) {
                run.cancelled = true;
                journal.cancelled(i + 1);
                for (std::size_t j = i + 1; j < total; ++j) {
                    run.results[j].outcome = PairOutcome::NotReached;
                }
                break;
            }
        }
    }
    // Reached after a cancel too, so that a stopped batch is not taken for an unfinished one
    // later. An exception other than PlatformError skips it, and the journal stays open for the
    // recovery.
    journal.finish();
    return run;
}

}  // namespace minamori
