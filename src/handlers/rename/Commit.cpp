#include "handlers/rename/Commit.h"

#include <cstddef>
#include <vector>

#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "texts/RenameReport.h"

namespace minamori {
namespace {

constexpr char16_t kTargetsRefused[] =
    u"次の新しい名前は使えないため、どのファイルの名前も変更しませんでした:";
constexpr char16_t kRenamesFailed[] = u"次のファイルは名前を変更できませんでした:";

RenameProblem problemOf(const Form1& form, std::size_t index, std::u16string reason) {
    std::u16string target = index < form.NewNames.size() ? form.NewNames[index] : u"";
    return {form.File1.items()[index], std::move(target), std::move(reason)};
}

// What the user must be told about a commit ("" when every file got its new name), read
// before the provisional names are blanked.
std::u16string reportOf(const Form1& form, const CommitPlan& plan, const CommitResult& result) {
    switch (plan.verdict) {
        case CommitPlan::Verdict::FolderReplaced:
            return describeFolderReplaced(plan.folderPath);
        case CommitPlan::Verdict::TargetsRefused: {
            std::vector<RenameProblem> refused;
            for (const RefusedTarget& target : plan.refusedTargets) {
                refused.push_back(problemOf(form, target.index, target.reason));
            }
            return describeRenameProblems(kTargetsRefused, refused);
        }
        case CommitPlan::Verdict::Ready:
            break;
    }
    std::vector<RenameProblem> failed;
    for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
        const RenameResult& outcome = result.outcomes[k];
        if (outcome.status != RenameStatus::Renamed) {
            failed.push_back(problemOf(form, plan.pairs[k].index, describeRenameOutcome(outcome)));
        }
    }
    return failed.empty() ? std::u16string() : describeRenameProblems(kRenamesFailed, failed);
}

}  // namespace

void onCommand2Click(Form1& form) {
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::u16string report;
    if (form.PendingRename == 1) {
        const CommitPlan plan = planCommit(form);
        const CommitResult result = executeCommit(plan);
        report = reportOf(form, plan, result);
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
