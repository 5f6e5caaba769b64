#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace minamori {

// Why a provisional name cannot be given to a file of the folder, in the user's words, or
// nothing when it can: it must not be empty, hold "/" or NUL, be "." or "..", or take more
// than 255 bytes on disk, and every character must have a byte form. A name that passes
// cannot move a file out of its folder.
std::optional<std::u16string> whyTargetIsRefused(std::u16string_view target);

}  // namespace minamori
