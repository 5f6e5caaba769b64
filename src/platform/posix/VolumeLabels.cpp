#include "platform/posix/VolumeLabels.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>

#include "platform/FileNameCodec.h"
#include "platform/posix/FileDescriptor.h"

namespace minamori {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Link names write unsafe bytes of a label as "\x" and two hex digits ("\x20" for a blank).
std::string decodeHexEscapes(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
            continue;
        }
        out += name[i];
    }
    return out;
}

std::string realPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

std::string realDevicePath(const std::string& device, const std::string& deviceFolder) {
    // Labels name devices only. Any other source (an image file on another volume, a network
    // share) is not resolved: resolving it would touch that volume.
    if (!device.starts_with(deviceFolder + "/")) {
        return {};
    }
    return realPath(device);
}

std::map<std::string, std::u16string> readVolumeLabels(const std::string& labelFolder) {
    std::map<std::string, std::u16string> labels;
    const FolderHandle folder(::opendir(labelFolder.c_str()));
    if (!folder) {
        return labels;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.') {
            continue;
        }
        const std::string device = realPath(labelFolder + "/" + std::string(name));
        if (!device.empty()) {
            labels[device] = decodeFileName(decodeHexEscapes(name));
        }
    }
    return labels;
}

}  // namespace minamori
