#include "renaming/OwnFilesFolder.h"

#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori {

bool holdsOwnFiles(Platform& platform, const HeldFolder* folder, const std::u16string& path,
                   const std::u16string& baseDir) {
    if (baseDir.empty()) {
        return false;
    }
    if (folder != nullptr) {
        try {
            return platform.holdFolder(baseDir)->identity() == folder->identity();
        } catch (const PlatformError&) {
            // baseDir cannot be held now: its path is all there is to go by.
        }
    }
    return normalizeFolderPath(path) == normalizeFolderPath(baseDir);
}

}  // namespace minamori
