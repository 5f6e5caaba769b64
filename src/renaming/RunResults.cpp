#include "renaming/RunResults.h"

#include <optional>
#include <utility>

#include "engine/RenameEngine.h"
#include "renaming/RunNotice.h"

namespace minamori {

void takeRunResults(EngineRun& run, std::size_t first, std::size_t end,
                    std::vector<RenamePair>& done, std::vector<FileRefusal>& leftAlone) {
    for (std::size_t i = first; i < end && i < run.results.size(); ++i) {
        RenamePair& pair = run.pairs[i];
        const PairResult& result = run.results[i];
        FileRefusal::Kind kind = FileRefusal::Kind::Failed;
        switch (result.outcome) {
            case PairOutcome::Renamed:
                done.push_back(std::move(pair));
                continue;
            case PairOutcome::Unknown:     // not this run's to try
            case PairOutcome::NotReached:  // after a stop
                continue;
            case PairOutcome::Failed:
                break;
            case PairOutcome::SourceNotAFile:
                kind = FileRefusal::Kind::NotAFile;
                break;
            case PairOutcome::Skipped:
                kind = FileRefusal::Kind::Skipped;
                break;
        }
        leftAlone.push_back(
            FileRefusal::failedRename(std::move(pair.from), std::move(pair.to), kind, result.code));
    }
}

void takeRunNotes(const EngineRun& run, std::vector<Notice>& notices) {
    if (run.cancelled) {
        notices.emplace_back(WorkCancelled{run.kind, run.reached, run.steps});
    }
    if (run.journalIncomplete) {
        notices.emplace_back(JournalIncomplete{run.journalPath, *run.journalIncomplete});
    }
    for (const std::u16string& folder : run.foldersWithoutFullGuard) {
        notices.emplace_back(RenamedWithoutFullGuard{folder});
    }
}

void takeRunResults(EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices) {
    if (run.verdict != EngineRun::Verdict::Done) {
        if (std::optional<Notice> notice = runNotice(run)) {
            notices.push_back(std::move(*notice));
        }
        return;
    }
    takeRunResults(run, 0, run.results.size(), done, leftAlone);
    takeRunNotes(run, notices);
}

}  // namespace minamori
