#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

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

// Renames in ascending index order: each target is then free at its turn, as the files
// before it already bear their new names and the files after it still bear their current
// ones. The rename never replaces what holds a target (a hidden file, a folder, a file made
// since the folder was read); such a file is skipped and the others go on.
std::vector<FailedRename> renameInIndexOrder(Form1& form, const std::u16string& folder) {
    std::vector<FailedRename> failed;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& from = form.File1.list(i);
        const std::u16string& to = targetOf(form, i);
        if (to == from) {
            continue;
        }
        try {
            form.platform.renameWithoutReplacing(folder, from, to);
        } catch (const PlatformError& error) {
            failed.push_back({.from = from, .to = to, .code = error.code()});
        }
    }
    return failed;
}

// The renames, with what the user must be told about them (nothing when all went well).
std::optional<Notice> renameFiles(Form1& form, const std::u16string& folderPath) {
    std::vector<RefusedTarget> refused = refusedTargets(form);
    if (!refused.empty()) {
        return TargetsRefused{std::move(refused)};
    }
    std::vector<FailedRename> failed = renameInIndexOrder(form, normalizeFolderPath(folderPath));
    if (!failed.empty()) {
        return RenamesFailed{std::move(failed)};
    }
    return std::nullopt;
}

}  // namespace

void onCommand2Click(Form1& form) {
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::optional<Notice> report;
    if (form.PendingRename == 1) {
        report = renameFiles(form, folderPath);
        form.PendingRename = 0;
    }
    form.blankProvisionalNames();
    refreshFolderView(form, folderPath);
    // Told once the view shows the disk, so that the user sees which names were kept.
    if (report) {
        form.messages.tell(*report);
    }
}

}  // namespace minamori
