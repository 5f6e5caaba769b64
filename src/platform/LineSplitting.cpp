#include "platform/LineSplitting.h"

namespace minamori {

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find(u'\r', start);
        if (cr == std::u16string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == u'\n') {
            ++start;
        }
    }
    return lines;
}

}  // namespace minamori
