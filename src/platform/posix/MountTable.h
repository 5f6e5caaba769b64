#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Volume.h"

// The lines of a mount table (the format of /proc/self/mounts) that name real file systems.
namespace minamori {

struct MountEntry {
    std::string device;         // as the table names it ("/dev/vda1", "server:/export", ...)
    std::u16string mountPoint;  // decoded like a file name
    std::string type;
};

// Real file systems only, each mount point once (the last mount over a point hides the
// earlier ones), sorted by mount point. Octal escapes ("\040" for a blank) are decoded.
std::vector<MountEntry> realMounts(std::string_view mountsText);

// Pseudo file systems hold no user files: proc, sysfs, cgroups and the like, and tmpfs
// under /dev, /proc, /sys and /run.
bool isPseudoFileSystem(const MountEntry& entry);

// The volumes of a mount table in the format of /proc/self/mounts (octal escapes such as
// "\040" decoded), without pseudo file systems, each mount point once (the last mount over a
// point wins), sorted by mount point.
std::vector<Volume> parseMountTable(std::string_view mountsText);

}  // namespace minamori
