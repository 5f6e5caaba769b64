#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "handlers/journal/JournalWriter.h"
#include "handlers/journal/JournaledRenames.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "rules/RenameTarget.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

const std::u16string& targetOf(const Form1& form, int i) {
    static const std::u16string kNone;
    const auto index = static_cast<std::size_t>(i);
    return index < form.NewNames.size() ? form.NewNames[index] : kNone;
}

// Every target that differs from its file's name, checked before anything is renamed.
std::vector<RefusedTarget> refusedTargets(const Form1& form) {
    std::vector<RefusedTarget> refused;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& from = form.File1.list(i);
        const std::u16string& to = targetOf(form, i);
        if (to == from) {
            continue;
        }
        if (const auto reason = whyTargetIsRefused(to)) {
            refused.push_back({.from = from, .to = to, .reason = *reason});
        }
    }
    return refused;
}

// The pairs that rename something, in index order.
std::vector<RenamePair> pairsToRename(const Form1& form) {
    std::vector<RenamePair> pairs;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& from = form.File1.list(i);
        const std::u16string& to = targetOf(form, i);
        if (to != from) {
            pairs.push_back({from, to});
        }
    }
    return pairs;
}

// Renames in ascending index order: each target is then free at its turn, as the files
// before it already bear their new names and the files after it still bear their current
// ones. The rename never replaces what holds a target (a hidden file, a folder, a file made
// since the folder was read); such a file is skipped and the others go on. The journal is on
// disk before the first rename, or nothing is renamed. What the user must be told, in order.
std::vector<Notice> renameInIndexOrder(Form1& form, const std::u16string& folder) {
    std::vector<RenamePair> pairs = pairsToRename(form);
    if (pairs.empty()) {
        return {};
    }
    const JournalHead head = newJournalHead(JournalKind::Commit, folder, std::move(pairs));
    std::optional<JournalWriter> journal;
    try {
        journal.emplace(form.platform, form.BaseDir + std::u16string(kJournalFileName), head);
    } catch (const PlatformError& error) {
        return {stepFailed(FailedStep::WriteJournal, error)};
    }
    const RenameRun run =
        runJournaledRenames(form.platform, head, *journal, *form.progress, WorkKind::Commit);

    std::vector<Notice> notices;
    if (run.cancelled) {
        notices.emplace_back(WorkCancelled{JournalKind::Commit, run.reached, head.pairs.size()});
    }
    std::vector<FailedRename> failed;
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const PairResult& result = run.results[i];
        if (result.outcome == PairOutcome::Failed) {
            failed.push_back({.from = head.pairs[i].from,
                              .to = head.pairs[i].to,
                              .code = static_cast<ErrorCode>(result.code)});
        }
    }
    if (!failed.empty()) {
        notices.emplace_back(RenamesFailed{std::move(failed)});
    }
    return notices;
}

// The renames, with what the user must be told about them (nothing when all went well).
std::vector<Notice> renameFiles(Form1& form, const std::u16string& folderPath) {
    std::vector<RefusedTarget> refused = refusedTargets(form);
    if (!refused.empty()) {
        return {TargetsRefused{std::move(refused)}};
    }
    return renameInIndexOrder(form, normalizeFolderPath(folderPath));
}

}  // namespace

void onCommand2Click(Form1& form) {
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::vector<Notice> report;
    if (form.PendingRename == 1) {
        report = renameFiles(form, folderPath);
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
