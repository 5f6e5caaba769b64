#include "renaming/RunNotice.h"

#include <cstddef>
#include <vector>

#include "engine/RenameEngine.h"

namespace minamori {
namespace {

std::vector<FailedRename> filesWith(const EngineRun& run, PairOutcome outcome) {
    std::vector<FailedRename> files;
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const PairResult& result = run.results[i];
        const bool notAFile = result.outcome == PairOutcome::SourceNotAFile;
        if (result.outcome == outcome || (outcome == PairOutcome::Failed && notAFile)) {
            files.push_back({.from = run.pairs[i].from,
                             .to = run.pairs[i].to,
                             .code = result.code,
                             .sourceNotAFile = notAFile});
        }
    }
    return files;
}

}  // namespace

std::optional<Notice> runNotice(const EngineRun& run) {
    switch (run.verdict) {
        case EngineRun::Verdict::NothingToDo:
            return std::nullopt;
        case EngineRun::Verdict::FolderReplaced:
            return UndoFolderReplaced{run.folder};
        case EngineRun::Verdict::FolderUnreadable:
            return StepFailed{FailedStep::OpenUndoFolder, run.code, run.folder};
        case EngineRun::Verdict::JournalNotWritten:
            return StepFailed{FailedStep::WriteJournal, run.code, run.journalPath};
        case EngineRun::Verdict::EarlierWorkWaits:
            return EarlierWorkWaits{run.kind, run.folder, run.journalPath};
        case EngineRun::Verdict::Done:
            break;
    }
    std::vector<ReportPart> parts;
    if (run.cancelled) {
        parts.emplace_back(WorkCancelled{run.kind, run.reached, run.steps});
    }
    if (auto skipped = filesWith(run, PairOutcome::Skipped); !skipped.empty()) {
        parts.emplace_back(UndoSkipped{std::move(skipped)});
    }
    if (auto failed = filesWith(run, PairOutcome::Failed); !failed.empty()) {
        parts.emplace_back(RenamesFailed{std::move(failed)});
    }
    if (run.journalIncomplete) {
        parts.emplace_back(JournalIncomplete{run.journalPath, *run.journalIncomplete});
    }
    for (const std::u16string& folder : run.foldersWithoutFullGuard) {
        parts.emplace_back(RenamedWithoutFullGuard{folder});
    }
    return reportNotice(std::move(parts));
}

}  // namespace minamori
