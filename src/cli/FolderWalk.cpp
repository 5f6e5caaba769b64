#include "cli/FolderWalk.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "controls/NameOrder.h"
#include "platform/Path.h"

namespace minamori::cli {
namespace {

class Walker {
public:
    Walker(Platform& platform, FolderWalk& walk) : platform_(platform), walk_(walk) {}

    // Whether the folder is new to the walk; it is taken in when it is.
    bool take(const std::u16string& path, std::shared_ptr<HeldFolder> folder) {
        const FolderIdentity identity = folder->identity();
        if (!seen_.insert({identity.device, identity.inode}).second) {
            return false;
        }
        walk_.folders.push_back({path, std::move(folder)});
        return true;
    }

    void walkBelow(const std::u16string& path, HeldFolder& folder) {
        std::vector<Platform::HeldSubfolder> held;
        try {
            held = platform_.holdSubfolders(folder, path);
        } catch (const PlatformError& error) {
            walk_.unreadable.push_back(error);
            return;
        }
        // As the folder list shows them: hidden ones left out, in its order.
        std::unordered_map<std::u16string, std::shared_ptr<HeldFolder>> byName;
        std::vector<std::u16string> names;
        names.reserve(held.size());
        for (Platform::HeldSubfolder& subfolder : held) {
            names.push_back(subfolder.name);
            byName.emplace(std::move(subfolder.name), std::move(subfolder.folder));
        }
        for (const std::u16string& name : shownNames(std::move(names))) {
            std::shared_ptr<HeldFolder> subfolder = std::move(byName[name]);
            HeldFolder& below = *subfolder;
            const std::u16string belowPath = joinPath(path, name);
            if (take(belowPath, std::move(subfolder))) {
                walkBelow(belowPath, below);
            }
        }
    }

private:
    Platform& platform_;
    FolderWalk& walk_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

}  // namespace

FolderWalk walkFolders(Platform& platform, const std::vector<std::u16string>& roots,
                       bool recursive) {
    FolderWalk walk;
    Walker walker(platform, walk);
    for (const std::u16string& root : roots) {
        std::shared_ptr<HeldFolder> folder;
        try {
            folder = platform.holdFolder(root);
        } catch (const PlatformError& error) {
            walk.unreadable.push_back(error);
            continue;
        }
        HeldFolder& held = *folder;
        if (!walker.take(root, std::move(folder))) {
            walk.repeated.push_back(root);
            continue;
        }
        if (recursive) {
            walker.walkBelow(root, held);
        }
    }
    return walk;
}

}  // namespace minamori::cli
