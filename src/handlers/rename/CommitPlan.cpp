#include "handlers/rename/CommitPlan.h"

#include <utility>

#include "renaming/RenamePlan.h"

namespace minamori {

CommitPlan planCommit(const Form1& form) {
    CommitPlan plan;
    plan.folder = form.File1.heldFolder();
    plan.folderPath = form.File1.path();
    RenamePlan renames = planRenames(form.File1.items(), form.NewNames);
    if (!renames.renamable()) {
        plan.verdict = CommitPlan::Verdict::TargetsRefused;
        plan.refusedTargets = std::move(renames.refused);
        return plan;
    }
    plan.pairs = std::move(renames.pairs);
    if (plan.folder == nullptr) {
        plan.verdict = CommitPlan::Verdict::FolderReplaced;
    }
    return plan;
}

}  // namespace minamori
