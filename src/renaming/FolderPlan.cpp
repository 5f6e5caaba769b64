#include "renaming/FolderPlan.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "controls/FolderFiles.h"
#include "renaming/OwnFilesFolder.h"
#include "renaming/PlannedNames.h"
#include "renaming/RenamePlan.h"

namespace minamori {

FolderPlan planFolder(Platform& platform, const NamingRule& rule, const std::u16string& folder,
                      const FolderIdentity& identity, const std::u16string& baseDir,
                      WorkProgress& progress) {
    FolderPlan plan;
    plan.folder = folder;
    FolderFiles read = *readFolderFiles(platform, folder, [](std::size_t) { return false; });
    // Read through the path: the path must still name the folder expected, or what was read is
    // of another folder (a link swapped in since), which is left alone.
    if (read.heldFolder->identity() != identity) {
        plan.folderLeft = true;
        plan.folderReplaced = true;
        return plan;
    }
    const std::vector<std::u16string>& items = read.items;

    FolderFacts facts;
    facts.unlistedNames = read.unlisted;
    facts.holdsOwnFiles = holdsOwnFiles(platform, read.heldFolder.get(), read.path, baseDir);
    facts.foldsLetterCase = read.heldFolder->foldsLetterCase();
    PlannedNames planned;
    {
        ProgressScope scope(progress, WorkKind::ProvisionalRename, items.size());
        planNewNames(rule, items, facts, scope, planned);
    }
    if (planned.cancelled) {
        plan.cancelled = true;
        return plan;
    }
    for (const KeptFile& file : planned.kept) {
        plan.refusals.push_back(FileRefusal::keptName(items[file.index], file.reason));
    }
    if (!planned.rewritten) {
        return plan;  // no name changes, and the commit renames nothing
    }
    // The names are not needed past here: the pairs are made of them.
    RenamePlan renames = planRenames(std::move(read.items), std::move(planned.names));
    plan.changes = std::move(renames.pairs);
    if (!renames.renamable()) {
        plan.folderLeft = true;
        for (RefusedTarget& refusal : renames.refused) {
            plan.refusals.push_back(FileRefusal::refusedTarget(
                std::move(refusal.from), std::move(refusal.to), refusal.reason));
        }
        return plan;
    }
    plan.held = std::move(read.heldFolder);
    plan.heldPath = std::move(read.path);
    return plan;
}

}  // namespace minamori
