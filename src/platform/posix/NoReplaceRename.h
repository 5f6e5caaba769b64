#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/HeldFolder.h"
#include "platform/posix/FileDescriptor.h"

namespace minamori {

// What the renames in a held folder learned of its volume.
struct VolumeRenameWays {
    // The volume refused RENAME_NOREPLACE (EINVAL, as sshfs and many network volumes do): the
    // later renames go straight to the hard link, which never replaces either, sparing each
    // file a call that is refused anyway (on sshfs a request to its server process).
    bool noReplaceRefused = false;
    // A rename went the weaker way (see renamedWithoutFullGuard).
    bool weaker = false;
};

// A folder held by an open descriptor (O_PATH: it reads nothing, and the folder need not be
// readable to be held). Renames go through the descriptor, never through a path.
//
// Whether a source is still a file is looked at again only when the folder may have changed
// since it was held: every change of an entry (a file removed, a folder or a pipe made in its
// place) sets the folder's change time, which no program can set back. That time is trusted
// only on a local file system (a network one may show a cached time) and only when it lay in
// an earlier tick of the system's coarse clock than the moment the folder was held (a change
// in the same tick may leave it as it was).
class PosixHeldFolder : public HeldFolder {
public:
    // Takes the folder's identity and change time from the descriptor.
    static std::unique_ptr<PosixHeldFolder> hold(FileDescriptor folder, int& error);

    FolderIdentity identity() const override { return identity_; }
    // The handle (O_PATH), for opening what lies below the folder from it.
    int descriptor() const { return folder_.get(); }
    bool isNamedBy(const std::u16string& path) override;
    void beginRenaming() override;
    RenameResult renameFile(const char* from, const char* to) override;
    RenameResult renameFileVia(const char* from, const char* to, const char* hopName) override;
    void probeLetterCase(const std::u16string& otherSpelling) override;
    bool foldsLetterCase() const override { return foldsCase_; }
    bool renamedWithoutFullGuard() const override { return ways_.weaker; }
    bool holdOneFile(const char* name, const char* otherName) override;
    RenameResult removeSecondName(const char* name, const char* keptName) override;

private:
    struct ChangeTime {
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool operator==(const ChangeTime&) const = default;
        // clang-tidy 14 takes the defaulted comparison for a literal 0 used as a pointer.
        auto operator<=>(const ChangeTime&) const = default;  // NOLINT(modernize-use-nullptr)
    };

    PosixHeldFolder(FileDescriptor folder, FolderIdentity identity,
                    std::optional<ChangeTime> trustedChangeTime);

    FileDescriptor folder_;
    FolderIdentity identity_;
    // The change time when held, where it can be trusted (see above).
    std::optional<ChangeTime> trustedChangeTime_;
    bool checkSources_ = true;
    bool foldsCase_ = false;  // see probeLetterCase
    VolumeRenameWays ways_;
};

}  // namespace minamori
