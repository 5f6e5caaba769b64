#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

const std::u16string& targetOf(const Form1& form, std::size_t index) {
    static const std::u16string kNone;
    return index < form.NewNames.size() ? form.NewNames[index] : kNone;
}

// What the user must be told about a commit (nothing when every file got its new name), read
// before the provisional names are blanked.
std::optional<Notice> reportOf(const Form1& form, const CommitPlan& plan,
                               const CommitResult& result) {
    const std::vector<std::u16string>& items = form.File1.items();
    switch (plan.verdict) {
        case CommitPlan::Verdict::FolderReplaced:
            return FolderReplaced{plan.folderPath};
        case CommitPlan::Verdict::TargetsRefused: {
            TargetsRefused refused;
            for (const CommitRefusal& refusal : plan.refusedTargets) {
                refused.files.push_back({.from = items[refusal.index],
                                         .to = targetOf(form, refusal.index),
                                         .reason = refusal.reason});
            }
            return refused;
        }
        case CommitPlan::Verdict::Ready:
            break;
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
    if (failed.files.empty()) {
        return std::nullopt;
    }
    return failed;
}

}  // namespace

void onCommand2Click(Form1& form) {
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::optional<Notice> report;
    if (form.PendingRename == 1) {
        const CommitPlan plan = planCommit(form);
        const CommitResult result = executeCommit(plan);
        report = reportOf(form, plan, result);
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
