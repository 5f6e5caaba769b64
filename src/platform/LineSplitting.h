#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori {

// Lines end at CR LF or at a lone CR; a lone LF is an ordinary character; a line end at the
// very end does not start a further line. An empty text has no lines.
std::vector<std::u16string_view> splitLines(std::u16string_view text);

// The same rules, for texts of any character type (the bytes of a file as well as decoded
// text): take(line) is called for each line in order until it returns false.
template <typename Char, typename Take>
void forEachLine(std::basic_string_view<Char> text, Take&& take) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find(Char('\r'), start);
        const std::size_t end = cr == std::basic_string_view<Char>::npos ? text.size() : cr;
        if (!take(text.substr(start, end - start)) || end == text.size()) {
            return;
        }
        start = cr + 1;
        if (start < text.size() && text[start] == Char('\n')) {
            ++start;
        }
    }
}

}  // namespace minamori
