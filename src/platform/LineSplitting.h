#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori {

// Lines end at CR LF or at a lone CR; a lone LF is an ordinary character; a line end at the
// very end does not start a further line. An empty text has no lines.
std::vector<std::u16string_view> splitLines(std::u16string_view text);

}  // namespace minamori
