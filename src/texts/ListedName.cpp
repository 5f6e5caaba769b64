/*
 * Copies names for display and swaps each troublesome UTF-16 unit for exactly one other unit, so
 * the shown text is as long as the name.
 */
#include "texts/ListedName.h"

namespace minamori {

char16_t listedCharacter(char16_t c) {
    if (c < 0x20) {
        // The control pictures follow the order of the control codes: a line feed, 0x0A, gives
        // U+240A.
        return static_cast<char16_t>(0x2400 + c);
    }
    switch (c) {
        case 0x7F:
            return u'\u2421';
        case 0x2028:
            return u'\u21B5';
        case 0x2029:
            return u'\u00B6';
        case 0xFDD0:
        case 0xFDD1:
            return u'\uFFFD';
        default:
            return c;
    }
}

void appendListedName(std::u16string& text, std::u16string_view name) {
    std::size_t kept = 0;  // name[kept, i) is still to be appended unchanged
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t standIn = listedCharacter(name[i]);
        if (standIn == name[i]) {
            continue;
        }
        // For "a\nb" this appends "a" at i = 1; the append after the loop adds "b".
        text.append(name.substr(kept, i - kept));
        text += standIn;
        kept = i + 1;
    }
    text.append(name.substr(kept));
}

std::u16string listedName(std::u16string_view name) {
    std::u16string shown;
    shown.reserve(name.size());
    appendListedName(shown, name);
    return shown;
}

}  // namespace minamori
