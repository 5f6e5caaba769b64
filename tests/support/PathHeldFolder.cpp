#include "support/PathHeldFolder.h"

#include <functional>
#include <utility>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "support/MemoryPlatform.h"

namespace minamori {

PathHeldFolder::PathHeldFolder(testing::MemoryPlatform& platform, const std::u16string& path)
    : platform_(platform), path_(normalizeFolderPath(path)) {}

FolderIdentity PathHeldFolder::identity() const {
    return {0, std::hash<std::u16string>{}(path_)};
}

bool PathHeldFolder::isNamedBy(const std::u16string& path) {
    return normalizeFolderPath(path) == path_;
}

RenameResult PathHeldFolder::renameFile(const char* from, const char* to) {
    try {
        platform_.renameWithoutReplacing(path_, decodeFileName(from), decodeFileName(to));
    } catch (const PlatformError& error) {
        return {RenameStatus::Failed, error.code()};
    }
    return {RenameStatus::Renamed};
}

RenameResult PathHeldFolder::renameFileVia(const char* from, const char* to,
                                           const char* /*hopName*/) {
    return renameFile(from, to);
}

}  // namespace minamori
