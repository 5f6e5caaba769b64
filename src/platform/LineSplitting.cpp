/*
 * Gathers the lines into views that borrow the caller's text, which must outlive them.
 */
#include "platform/LineSplitting.h"

namespace minamori {

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    forEachLine(text, [&lines](std::u16string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

}  // namespace minamori
