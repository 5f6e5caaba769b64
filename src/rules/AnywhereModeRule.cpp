#include "rules/AnywhereModeRule.h"

namespace minamori {

bool replaceFirstOccurrence(std::u16string& name, std::u16string_view searchText,
                            std::u16string_view replacement) {
    const std::size_t at = name.find(searchText);
    if (at == std::u16string::npos) {
        return false;
    }
    name.replace(at, searchText.size(), replacement);
    return true;
}

}  // namespace minamori
