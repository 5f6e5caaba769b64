#pragma once

#include <optional>
#include <string_view>

namespace minamori {

// Why a provisional name cannot be given to a file of the folder.
enum class TargetRefusal {
    Empty,         // the name is empty
    HoldsSlash,    // it holds "/"
    HoldsNul,      // it holds NUL
    DotName,       // it is "." or ".."
    NoByteForm,    // a character has no byte form
    LongerThan255  // it takes more than 255 bytes on disk
};

// Why target cannot be given to a file of the folder, or nothing when it can: it must not be
// empty, hold "/" or NUL, be "." or "..", or take more than 255 bytes on disk, and every
// character must have a byte form. A name that passes cannot move a file out of its folder.
// The checks run in the order of TargetRefusal; the first that fails gives the reason.
std::optional<TargetRefusal> whyTargetIsRefused(std::u16string_view target);

}  // namespace minamori
