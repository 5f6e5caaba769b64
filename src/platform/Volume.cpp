/*
 * Labels volumes for display and finds the one that holds a path.
 */
#include "platform/Volume.h"

#include "platform/Path.h"

namespace minamori {

std::u16string Volume::text() const {
    if (label.empty()) {
        return mountPoint;
    }
    return mountPoint + u" [" + label + u"]";
}

const Volume* volumeHolding(const std::vector<Volume>& volumes, std::u16string_view path) {
    const Volume* holder = nullptr;
    for (const auto& volume : volumes) {
        // For "/mnt/usb/a", "/mnt/usb" (8 units) displaces "/" (1) in either order; between equal
        // lengths the first stays.
        if (isPathWithin(path, volume.mountPoint) &&
            (holder == nullptr || volume.mountPoint.size() > holder->mountPoint.size())) {
            holder = &volume;
        }
    }
    return holder;
}

}  // namespace minamori
