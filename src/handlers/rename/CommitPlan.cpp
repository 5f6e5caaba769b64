#include "handlers/rename/CommitPlan.h"

#include <span>
#include <utility>

#include "renaming/RenamePlan.h"

namespace minamori {

CommitPlan planCommit(const Form1& form) {
    CommitPlan plan;
    plan.folder = form.File1.heldFolder();
    plan.folderPath = form.File1.path();
    const std::vector<std::u16string>& items = form.File1.items();
    RenamePlan renames = planRenames(items, form.NewNames);
    if (!renames.renamable()) {
        plan.verdict = CommitPlan::Verdict::TargetsRefused;
        plan.refusedTargets = std::move(renames.refused);
        return plan;
    }
    // The pairs are in item order: each is the next item that it renames.
    plan.indexes.reserve(renames.pairs.size());
    std::size_t item = 0;
    for (const RenamePair& pair : renames.pairs) {
        while (items[item] != pair.from) {
            ++item;
        }
        plan.indexes.push_back(item++);
    }
    plan.pairs = std::move(renames.pairs);
    if (plan.folder == nullptr) {
        plan.verdict = CommitPlan::Verdict::FolderReplaced;
    }
    return plan;
}

}  // namespace minamori
