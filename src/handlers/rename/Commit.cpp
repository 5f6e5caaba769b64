#include "handlers/rename/Commit.h"

#include <cstddef>
#include <vector>

#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "rules/RenameTarget.h"
#include "texts/ErrorText.h"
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

// Renames in ascending index order: each target is then free at its turn, as the files
// before it already bear their new names and the files after it still bear their current
// ones. The rename never replaces what holds a target (a hidden file, a folder, a file made
// since the folder was read); such a file is skipped and the others go on.
std::vector<RenameProblem> renameInIndexOrder(Form1& form, const std::u16string& folder) {
    std::vector<RenameProblem> failed;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& from = form.File1.list(i);
        const std::u16string& to = targetOf(form, i);
        if (to == from) {
            continue;
        }
        try {
            form.platform.renameWithoutReplacing(folder, from, to);
        } catch (const PlatformError& error) {
            failed.push_back({from, to, describeErrorCode(error.code())});
        }
    }
    return failed;
}

// The renames, with what the user must be told about them ("" when all went well).
std::u16string renameFiles(Form1& form, const std::u16string& folderPath) {
    const std::vector<RenameProblem> refused = refusedTargets(form);
    if (!refused.empty()) {
        return describeRenameProblems(kTargetsRefused, refused);
    }
    const std::vector<RenameProblem> failed =
        renameInIndexOrder(form, normalizeFolderPath(folderPath));
    if (!failed.empty()) {
        return describeRenameProblems(kRenamesFailed, failed);
    }
    return {};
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
