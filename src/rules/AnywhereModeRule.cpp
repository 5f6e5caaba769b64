#include "rules/AnywhereModeRule.h"

#include "rules/Cp932Equivalence.h"

namespace minamori {

bool replaceFirstOccurrence(std::u16string& name, std::u16string_view searchText,
                            std::u16string_view replacement) {
    // Keys are one unit for one unit, so a position among the keys is one in the name.
    const std::size_t at = cp932MatchKeys(name).find(cp932MatchKeys(searchText));
    if (at == std::u16string::npos) {
        return false;
    }
    name.replace(at, searchText.size(), replacement);
    return true;
}

}  // namespace minamori
