#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::cli {

// A folder of a walk, held since the walk found it.
struct WalkedFolder {
    std::u16string path;
    std::shared_ptr<HeldFolder> folder;
};

// The folders a command works on, in order, each once; the subfolders that could not be read;
// and the arguments left out because their folder is in the walk already (given twice, through
// a link, or inside another tree given).
struct FolderWalk {
    std::vector<WalkedFolder> folders;
    std::vector<PlatformError> unreadable;
    std::vector<std::u16string> repeated;
};

// Each root, followed (when recursive) by its subfolders, depth first, each folder's
// subfolders in the folder list's order. A root is held through its path; every folder below
// it is opened from its parent's handle without following a link, so the walk never leaves
// the tree whatever is swapped in it meanwhile. Hidden folders are skipped. A folder is known
// by its identity: one met again (a root inside another tree, one given twice or through a
// link) is not walked again. A folder that cannot be read is noted and skipped with everything
// below it. The roots are absolute folder paths.
FolderWalk walkFolders(Platform& platform, const std::vector<std::u16string>& roots,
                       bool recursive);

}  // namespace minamori::cli
