#include "handlers/rename/Undo.h"

#include <unordered_set>
#include <vector>

#include "handlers/journal/JournalWriter.h"
#include "handlers/journal/JournaledRenames.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

std::u16string journalPath(const Form1& form, std::u16string_view name) {
    return form.BaseDir + std::u16string(name);
}

// An undo of this commit that ran to its end (neither stopped nor rolled back after a crash).
bool undoneAlready(Platform& platform, const Form1& form, const Journal& commit) {
    const std::optional<Journal> undo =
        readJournal(platform, journalPath(form, kUndoJournalFileName));
    return undo && undo->head.kind == JournalKind::Undo && undo->head.undoes == commit.head.id &&
           undo->finished && !undo->cancelled && undo->recovery != RecoveryChoice::Rollback;
}

struct UndoPlan {
    std::u16string folder;
    std::string commitId;
    std::vector<RenamePair> pairs;  // new name -> old name, in reverse commit order
};

std::optional<UndoPlan> undoPlan(Form1& form) {
    const std::optional<Journal> commit =
        readJournal(form.platform, journalPath(form, kJournalFileName));
    if (!commit || commit->head.kind != JournalKind::Commit || !commit->finished ||
        normalizeFolderPath(commit->head.folder) != normalizeFolderPath(form.File1.path()) ||
        undoneAlready(form.platform, form, *commit)) {
        return std::nullopt;
    }
    UndoPlan plan{commit->head.folder, commit->head.id, {}};
    for (std::size_t i = commit->head.pairs.size(); i-- > 0;) {
        if (commit->results[i].outcome == PairOutcome::Renamed) {
            const RenamePair& pair = commit->head.pairs[i];
            plan.pairs.push_back({pair.to, pair.from});
        }
    }
    if (plan.pairs.empty()) {
        return std::nullopt;
    }
    return plan;
}

// The files that still bear their new names.
std::size_t stillRenamed(Platform& platform, const UndoPlan& plan) {
    std::vector<std::u16string> names;
    try {
        names = platform.listAllNames(plan.folder);
    } catch (const PlatformError&) {
        return 0;
    }
    const std::unordered_set<std::u16string> onDisk(names.begin(), names.end());
    std::size_t count = 0;
    for (const RenamePair& pair : plan.pairs) {
        count += onDisk.contains(pair.from) ? 1 : 0;
    }
    return count;
}

std::vector<FailedRename> filesWith(const JournalHead& head, const RenameRun& run,
                                    PairOutcome outcome) {
    std::vector<FailedRename> files;
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        if (run.results[i].outcome == outcome) {
            files.push_back({.from = head.pairs[i].from,
                             .to = head.pairs[i].to,
                             .code = static_cast<ErrorCode>(run.results[i].code)});
        }
    }
    return files;
}

// What the user is told afterwards (nothing when every file got its old name back).
std::vector<Notice> reportOf(const JournalHead& head, const RenameRun& run) {
    std::vector<Notice> report;
    if (run.cancelled) {
        report.emplace_back(WorkCancelled{JournalKind::Undo, run.reached, head.pairs.size()});
    }
    if (auto skipped = filesWith(head, run, PairOutcome::Skipped); !skipped.empty()) {
        report.emplace_back(UndoSkipped{std::move(skipped)});
    }
    if (auto failed = filesWith(head, run, PairOutcome::Failed); !failed.empty()) {
        report.emplace_back(RenamesFailed{std::move(failed)});
    }
    return report;
}

}  // namespace

std::optional<std::size_t> undoableFileCount(Form1& form) {
    const std::optional<UndoPlan> plan = undoPlan(form);
    if (!plan) {
        return std::nullopt;
    }
    return stillRenamed(form.platform, *plan);
}

void undoLastCommit(Form1& form, UserQuestions& questions) {
    std::optional<UndoPlan> plan = undoPlan(form);
    if (!plan) {
        return;
    }
    const std::size_t count = stillRenamed(form.platform, *plan);
    if (count == 0) {
        form.messages.tell(NothingLeftToUndo{});
        return;
    }
    if (!questions.confirmUndo(count)) {
        return;
    }
    JournalHead head = newJournalHead(JournalKind::Undo, plan->folder, std::move(plan->pairs));
    head.undoes = plan->commitId;
    std::vector<Notice> report;
    try {
        JournalWriter journal(form.platform, journalPath(form, kUndoJournalFileName), head);
        report = reportOf(head, runJournaledRenames(form.platform, head, journal, *form.progress,
                                                    WorkKind::Undo));
    } catch (const PlatformError& error) {
        report = {stepFailed(FailedStep::WriteJournal, error)};
    }
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    form.PendingRename = 0;
    form.blankProvisionalNames();
    refreshFolderView(form, folderPath);
    for (const Notice& notice : report) {
        form.messages.tell(notice);
    }
}

}  // namespace minamori
