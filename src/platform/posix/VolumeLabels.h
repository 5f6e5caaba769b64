#pragma once

#include <map>
#include <string>

namespace minamori {

// The volume labels of a folder of label links (like /dev/disk/by-label: each link is named
// by a label, "\x20"-style escapes decoded, and points at a device), keyed by the device's
// real path. Empty when the folder is missing or unreadable.
std::map<std::string, std::u16string> readVolumeLabels(const std::string& labelFolder);

// The real path of a device as a mount table names it: "" when it is gone or lies outside
// deviceFolder (the folder of device files, /dev), which is never looked up.
std::string realDevicePath(const std::string& device, const std::string& deviceFolder);

}  // namespace minamori
