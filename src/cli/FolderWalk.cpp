/*
 * Flattens folder trees into one list in which a parent stands ahead of its subfolders.
 * walkFolders() puts down each root, and walkBelow() calls itself to add the rest to the same
 * FolderWalk.
 */
#include "cli/FolderWalk.h"

#include "controls/NameOrder.h"
#include "platform/Path.h"

namespace minamori::cli {
namespace {

void walkBelow(Platform& platform, const std::u16string& folder, FolderWalk& walk) {
    std::vector<std::u16string> subfolders;
    try {
        // As the folder list shows them: hidden ones left out, in its order.
        subfolders = shownNames(platform.listSubfoldersNotLinks(folder));
    } catch (const PlatformError& error) {
        // The folder itself is in walk.folders already, put there by the caller; only what lies
        // below it is left out.
        walk.unreadable.push_back(error);
        return;
    }
    for (const std::u16string& name : subfolders) {
        const std::u16string path = joinPath(folder, name);
        walk.folders.push_back(path);
        walkBelow(platform, path, walk);
    }
}

}  // namespace

FolderWalk walkFolders(Platform& platform, const std::vector<std::u16string>& roots,
                       bool recursive) {
    FolderWalk walk;
    for (const std::u16string& root : roots) {
        walk.folders.push_back(root);
        if (recursive) {
            walkBelow(platform, root, walk);
        }
    }
    return walk;
}

}  // namespace minamori::cli
