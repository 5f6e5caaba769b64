#pragma once

#include <string>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"

namespace minamori {

// A folder known only by its path, for platforms held in memory, where a path names the same
// folder for as long as it exists: renames go to the platform's renameWithoutReplacing, and
// the folder counts as named by its own path alone. Its identity is drawn from the path. A
// platform of a real file system holds a real handle instead.
class PathHeldFolder : public HeldFolder {
public:
    PathHeldFolder(Platform& platform, const std::u16string& path);

    FolderIdentity identity() const override;
    bool isNamedBy(const std::u16string& path) override;
    void beginRenaming() override {}
    RenameResult renameFile(const char* from, const char* to) override;
    // Goes to the platform's renameWithoutReplacingVia.
    RenameResult renameFileVia(const char* from, const char* to, const char* hopName) override;

private:
    Platform& platform_;
    std::u16string path_;
};

}  // namespace minamori
