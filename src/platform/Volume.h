#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori {

// A drive: a mounted volume of a real file system, known by its mount point.
struct Volume {
    std::u16string mountPoint;
    std::u16string label;  // "" when the volume has none

    // What the drive list shows: the mount point, then " [label]" where there is a label.
    std::u16string text() const;

    bool operator==(const Volume&) const = default;
};

// The volume whose mount point is the longest whole-component prefix of path, or nullptr when
// none holds it (a relative or empty path).
const Volume* volumeHolding(const std::vector<Volume>& volumes, std::u16string_view path);
// The answer points into the vector, so a temporary one would leave it dangling.
const Volume* volumeHolding(std::vector<Volume>&& volumes, std::u16string_view path) = delete;

}  // namespace minamori
