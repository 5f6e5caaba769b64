#pragma once

#include <string>

#include "platform/HeldFolder.h"
#include "platform/posix/FileDescriptor.h"

namespace minamori {

// A folder held by an open descriptor (O_PATH: it reads nothing, and the folder need not be
// readable to be held). Renames go through the descriptor, never through a path.
class PosixHeldFolder : public HeldFolder {
public:
    PosixHeldFolder(FileDescriptor folder, FolderIdentity identity);

    FolderIdentity identity() const override { return identity_; }
    bool isNamedBy(const std::u16string& path) override;
    RenameResult renameFile(const char* from, const char* to) override;
    RenameResult renameFileVia(const char* from, const char* to, const char* hopName) override;

private:
    FileDescriptor folder_;
    FolderIdentity identity_;
};

// Renames folder/from to folder/to (the core's spelling) without ever replacing an existing
// file or folder, in the folder that the path names now. Names must be plain names of that
// folder: no "/", no NUL, not "." or "..", not empty, at most 255 bytes, and encodable
// (FileNameCodec.h); any other name is refused with 75 before anything touches the disk. 58
// when the target exists, 53 when the source is gone, 75 when it is not a plain file or a link
// to one; 76 or 68 when the folder cannot be held. from == to succeeds at once. A change of
// letter case only, on a volume that takes both spellings for one name, passes through
// hopName when it is given (a plain hidden name of that folder), else a random one.
void renameWithoutReplacingIn(const std::u16string& folder, const std::u16string& from,
                              const std::u16string& to, const std::u16string& hopName = {});

}  // namespace minamori
