#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "handlers/journal/JournalWriter.h"
#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

const std::u16string& targetOf(const Form1& form, std::size_t index) {
    static const std::u16string kNone;
    return index < form.NewNames.size() ? form.NewNames[index] : kNone;
}

// The journal's head for the plan: its folder, and every pair by the names the core reads.
JournalHead journalHeadOf(const Form1& form, const CommitPlan& plan) {
    const std::vector<std::u16string>& items = form.File1.items();
    std::vector<RenamePair> pairs;
    pairs.reserve(plan.pairs.size());
    for (const CommitPair& pair : plan.pairs) {
        pairs.push_back({items[pair.index], targetOf(form, pair.index)});
    }
    return newJournalHead(JournalKind::Commit, normalizeFolderPath(plan.folderPath),
                          std::move(pairs));
}

PairResult journalOutcomeOf(const RenameResult& outcome) {
    switch (outcome.status) {
        case RenameStatus::Renamed:
            return {PairOutcome::Renamed, 0, {}};
        case RenameStatus::SourceNotAFile:
            return {PairOutcome::Failed, static_cast<int>(ErrorCode::PathFileAccessError),
                    "not a plain file"};
        case RenameStatus::Failed:
            break;
    }
    return {PairOutcome::Failed, static_cast<int>(outcome.code), {}};
}

// The renames of a Ready plan under their journal: the head is on disk before the first
// rename, or nothing is renamed; each outcome is recorded as it comes, progress is told, and
// the user may stop after any rename.
struct JournaledCommit {
    CommitResult result;
    std::optional<StepFailed> journalFailure;
};

JournaledCommit executeUnderJournal(Form1& form, CommitPlan& plan) {
    if (plan.verdict != CommitPlan::Verdict::Ready || plan.pairs.empty()) {
        return {executeCommit(plan), std::nullopt};
    }
    const JournalHead head = journalHeadOf(form, plan);
    std::optional<JournalWriter> journal;
    try {
        journal.emplace(form.platform, form.BaseDir + std::u16string(kJournalFileName), head);
    } catch (const PlatformError& error) {
        return {{}, stepFailed(FailedStep::WriteJournal, error)};
    }
    plan.hopName = encodeFileName(head.hopName);
    WorkProgress& progress = *form.progress;
    progress.begin(WorkKind::Commit, plan.pairs.size());
    JournaledCommit commit;
    try {
        commit.result = executeCommit(plan, [&](std::size_t pair, const RenameResult& outcome) {
            journal->record(pair, journalOutcomeOf(outcome));
            return !progress.advance(pair + 1);
        });
    } catch (...) {
        progress.end();
        throw;  // as the process ending: the journal stays unfinished
    }
    progress.end();
    if (commit.result.stopped) {
        journal->cancelled(commit.result.outcomes.size());
    }
    journal->finish();
    return commit;
}

// What the user must be told about a commit (nothing when every file got its new name), read
// before the provisional names are blanked.
std::vector<Notice> reportOf(const Form1& form, const CommitPlan& plan,
                             const CommitResult& result) {
    const std::vector<std::u16string>& items = form.File1.items();
    switch (plan.verdict) {
        case CommitPlan::Verdict::FolderReplaced:
            return {FolderReplaced{plan.folderPath}};
        case CommitPlan::Verdict::TargetsRefused: {
            TargetsRefused refused;
            for (const CommitRefusal& refusal : plan.refusedTargets) {
                refused.files.push_back({.from = items[refusal.index],
                                         .to = targetOf(form, refusal.index),
                                         .reason = refusal.reason});
            }
            return {refused};
        }
        case CommitPlan::Verdict::Ready:
            break;
    }
    std::vector<Notice> report;
    if (result.stopped) {
        report.emplace_back(
            WorkCancelled{JournalKind::Commit, result.outcomes.size(), plan.pairs.size()});
    }
    RenamesFailed failed;
    for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
        const RenameResult& outcome = result.outcomes[k];
        if (outcome.status == RenameStatus::Renamed) {
            continue;
        }
        const std::size_t index = plan.pairs[k].index;
        failed.files.push_back({.from = items[index],
                                .to = targetOf(form, index),
                                .code = outcome.code,
                                .sourceNotAFile = outcome.status == RenameStatus::SourceNotAFile});
    }
    if (!failed.files.empty()) {
        report.emplace_back(std::move(failed));
    }
    return report;
}

}  // namespace

void onCommand2Click(Form1& form) {
    const VolumeSnapshot::Action action(form.mountedVolumes);
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::vector<Notice> report;
    if (form.PendingRename == 1) {
        CommitPlan plan = planCommit(form);
        const JournaledCommit commit = executeUnderJournal(form, plan);
        report = commit.journalFailure ? std::vector<Notice>{*commit.journalFailure}
                                       : reportOf(form, plan, commit.result);
        form.PendingRename = 0;
    }
    form.blankProvisionalNames();
    refreshFolderView(form, folderPath);
    // Told once the view shows the disk, so that the user sees which names were kept.
    for (const Notice& notice : report) {
        form.messages.tell(notice);
    }
}

}  // namespace minamori
