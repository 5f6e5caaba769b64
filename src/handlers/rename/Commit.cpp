#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "handlers/journal/JournalWriter.h"
#include "handlers/journal/JournaledRenames.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "rules/RenameTarget.h"
#include "texts/ErrorText.h"
#include "texts/JournalTexts.h"
#include "texts/RenameReport.h"

namespace minamori {
namespace {

constexpr char16_t kTargetsRefused[] =
    u"次の新しい名前は使えないため、どのファイルの名前も変更しませんでした:";
constexpr char16_t kRenamesFailed[] = u"次のファイルは名前を変更できませんでした:";

const std::u16string& targetOf(const Form1& form, int i) {
    static const std::u16string kNone;
    const auto index = static_cast<std::size_t>(i);
    return index < form.NewNames.size() ? form.NewNames[index] : kNone;
}

// Every target that differs from its file's name, checked before anything is renamed.
std::vector<RenameProblem> refusedTargets(const Form1& form) {
    std::vector<RenameProblem> refused;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& from = form.File1.list(i);
        const std::u16string& to = targetOf(form, i);
        if (to == from) {
            continue;
        }
        if (auto reason = whyTargetIsRefused(to)) {
            refused.push_back({from, to, std::move(*reason)});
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
// disk before the first rename, or nothing is renamed.
std::u16string renameInIndexOrder(Form1& form, const std::u16string& folder) {
    std::vector<RenamePair> pairs = pairsToRename(form);
    if (pairs.empty()) {
        return {};
    }
    const JournalHead head = newJournalHead(JournalKind::Commit, folder, std::move(pairs));
    std::optional<JournalWriter> journal;
    try {
        journal.emplace(form.platform, form.BaseDir + std::u16string(kJournalFileName), head);
    } catch (const PlatformError& error) {
        return journalNotWrittenText(error);
    }
    const RenameRun run =
        runJournaledRenames(form.platform, head, *journal, *form.progress, WorkKind::Commit);

    std::vector<RenameProblem> failed;
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const PairResult& result = run.results[i];
        if (result.outcome == PairOutcome::Failed) {
            failed.push_back({head.pairs[i].from, head.pairs[i].to,
                              describeErrorCode(static_cast<ErrorCode>(result.code))});
        }
    }
    std::u16string report;
    if (run.cancelled) {
        report = workCancelledText(JournalKind::Commit, run.reached, head.pairs.size());
    }
    if (!failed.empty()) {
        report += report.empty() ? u"" : u"\n\n";
        report += describeRenameProblems(kRenamesFailed, failed);
    }
    return report;
}

// The renames, with what the user must be told about them ("" when all went well).
std::u16string renameFiles(Form1& form, const std::u16string& folderPath) {
    const std::vector<RenameProblem> refused = refusedTargets(form);
    if (!refused.empty()) {
        return describeRenameProblems(kTargetsRefused, refused);
    }
    return renameInIndexOrder(form, normalizeFolderPath(folderPath));
}

}  // namespace

void onCommand2Click(Form1& form) {
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::u16string report;
    if (form.PendingRename == 1) {
        report = renameFiles(form, folderPath);
        form.PendingRename = 0;
    }
    form.blankProvisionalNames();
    refreshFolderView(form, folderPath);
    // Told once the view shows the disk, so that the user sees which names were kept.
    if (!report.empty()) {
        form.messages.tell(report);
    }
}

}  // namespace minamori
