#pragma once

#include <string>

#include "platform/HeldFolder.h"

namespace minamori {

namespace testing {
class MemoryPlatform;
}

// A folder known only by its path, for the platform held in memory, where a path names the
// same folder for as long as it exists: renames go to MemoryPlatform::renameWithoutReplacing,
// and the folder counts as named by its own path alone. Its identity is drawn from the path. A
// platform of a real file system holds a real handle instead.
class PathHeldFolder : public HeldFolder {
public:
    PathHeldFolder(testing::MemoryPlatform& platform, const std::u16string& path);

    FolderIdentity identity() const override;
    bool isNamedBy(const std::u16string& path) override;
    void beginRenaming() override {}
    RenameResult renameFile(const char* from, const char* to) override;
    // The same rename: the memory's renames take no hop.
    RenameResult renameFileVia(const char* from, const char* to, const char* hopName) override;

private:
    testing::MemoryPlatform& platform_;
    std::u16string path_;
};

}  // namespace minamori
