#pragma once

#include <string>
#include <string_view>

namespace minamori {

// The name that a colliding name is given next: a counter "(1)" put just before the extension,
// or a counter of one or two ASCII digits that is already there counted up ("a(9).txt" gives
// "a(10).txt", "a(99).txt" gives "a(10).txt" again). The extension starts at the last "."
// before the last character. A name without such a dot past its first character ("abc",
// ".txt", "") takes its counter at the end, as if its extension were empty. The result always
// differs from the name.
std::u16string numberedName(std::u16string_view name);

}  // namespace minamori
