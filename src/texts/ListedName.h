#pragma once

#include <string>
#include <string_view>

namespace minamori {

// A file or folder name as the lists show it (File1, Dir1 and the provisional names in
// Text1): one line per name. A name may hold characters that would break its line or hide
// themselves there; each becomes a visible stand-in of its own:
// - the control characters U+0000..U+001F and U+007F their pictures, U+2400..U+241F and
//   U+2421 (a line feed "␊", a carriage return "␍", a tab "␉");
// - the line separator U+2028 "↵" and the paragraph separator U+2029 "¶";
// - U+FDD0 and U+FDD1, which a text box takes for block ends, the replacement character.
// Everything else, a lone surrogate of a name that is not UTF-8 included, is kept. Only what
// is shown changes: the names themselves (File1's items, NewNames) stay as they are.
std::u16string listedName(std::u16string_view name);

// The character that shows in place of c: its stand-in, or c itself.
char16_t listedCharacter(char16_t c);

// Appends listedName(name) to text, without a copy when nothing needs a stand-in.
void appendListedName(std::u16string& text, std::u16string_view name);

}  // namespace minamori
