/*
 * Sorts the listed files into unchanged, refused and to be renamed, then settles one verdict for
 * the whole commit.
 */
#include "handlers/rename/CommitPlan.h"

#include "rules/RenameTarget.h"

namespace minamori {

CommitPlan planCommit(const Form1& form) {
    CommitPlan plan;
    plan.folder = form.File1.heldFolder();
    plan.folderPath = form.File1.path();
    const std::vector<std::u16string>& items = form.File1.items();
    const std::size_t targetCount = std::min(items.size(), form.NewNames.size());
    plan.pairs.reserve(items.size());
    plan.indexes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        static const std::u16string kNoName;
        const std::u16string& from = items[i];
        // An item past the end of NewNames is judged as having an empty target.
        const std::u16string& to = i < targetCount ? form.NewNames[i] : kNoName;
        // Skipped before the check, so an unchanged name is never refused.
        if (to == from) {
            continue;
        }
        if (const auto reason = whyTargetIsRefused(to)) {
            plan.refusedTargets.push_back({i, *reason});
            continue;
        }
        plan.pairs.push_back({from, to});
        plan.indexes.push_back(i);
    }
    // One refusal among five files drops the other four pairs too, and it outranks a missing
    // folder.
    if (!plan.refusedTargets.empty()) {
        plan.verdict = CommitPlan::Verdict::TargetsRefused;
        plan.pairs.clear();
        plan.indexes.clear();
        return plan;
    }
    // The pairs stay filled here, so callers must go by the verdict.
    if (plan.folder == nullptr) {
        plan.verdict = CommitPlan::Verdict::FolderReplaced;
    }
    return plan;
}

}  // namespace minamori
