#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::cli {

// The folders a command works on, in order, and the subfolders that could not be read.
struct FolderWalk {
    std::vector<std::u16string> folders;
    std::vector<PlatformError> unreadable;
};

// Each root, followed (when recursive) by its subfolders, depth first, each folder's
// subfolders in the folder list's order: hidden folders are skipped and links to folders are
// not followed, so the walk never leaves the tree. A subfolder that cannot be read is noted and
// skipped with everything below it. The roots are absolute folder paths.
FolderWalk walkFolders(Platform& platform, const std::vector<std::u16string>& roots,
                       bool recursive);

}  // namespace minamori::cli
