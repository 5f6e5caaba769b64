#pragma once

#include <string>
#include <string_view>

namespace minamori {

// Anywhere mode: the leftmost occurrence of the search text is replaced, once. An empty search
// text occurs at the start of every name. A character matches itself and every character that
// CP932 gives back as the same one (Cp932Equivalence.h); the rest of the name is kept. True when
// the name was rewritten (even to the same text).
bool replaceFirstOccurrence(std::u16string& name, std::u16string_view searchText,
                            std::u16string_view replacement);

}  // namespace minamori
