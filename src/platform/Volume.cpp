#include "platform/Volume.h"

#include "platform/MountTable.h"
#include "platform/Path.h"

namespace minamori {

std::u16string Volume::text() const {
    if (label.empty()) {
        return mountPoint;
    }
    return mountPoint + u" [" + label + u"]";
}

std::vector<Volume> parseMountTable(std::string_view mountsText) {
    std::vector<Volume> volumes;
    for (auto& mount : realMounts(mountsText)) {
        volumes.push_back(Volume{std::move(mount.mountPoint), {}});
    }
    return volumes;
}

const Volume* volumeHolding(const std::vector<Volume>& volumes, std::u16string_view path) {
    const Volume* holder = nullptr;
    for (const auto& volume : volumes) {
        if (isPathWithin(path, volume.mountPoint) &&
            (holder == nullptr || volume.mountPoint.size() > holder->mountPoint.size())) {
            holder = &volume;
        }
    }
    return holder;
}

}  // namespace minamori
