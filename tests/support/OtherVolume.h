#pragma once

#include <string>

#include "support/TempDir.h"

namespace minamori::testing {

// A real volume of another kind mounted over an empty folder for one test (mount-volume.sh
// beside this file), and taken down when the object goes: declare it after the TempDir that
// holds its mount point. Where this machine cannot mount one (no FUSE, a tool missing, a
// container that forbids it), mounted() is false and whyNot() tells why, for GTEST_SKIP.
class OtherVolume {
public:
    enum class Kind {
        Fat,    // FAT through FUSE (fusefat): folds case; no hard links, no RENAME_NOREPLACE
        Sshfs,  // sshfs of this machine: hard links, no RENAME_NOREPLACE, inodes by name
        // Neither hard links nor RENAME_NOREPLACE, and another program that writes at the
        // worst moment (racing-fuse.py beside this file says when).
        Racing,
    };

    OtherVolume(Kind kind, std::string mountPoint);
    ~OtherVolume();
    OtherVolume(const OtherVolume&) = delete;
    OtherVolume& operator=(const OtherVolume&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    // Sshfs, Racing: the folder the server serves, the same files as the server sees them.
    std::string servedFolder() const { return work_.pathOf("served"); }

private:
    TempDir work_;
    std::string mountPoint_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace minamori::testing
