#include "renaming/NamingRule.h"

#include <algorithm>
#include <cstddef>

namespace minamori {

NamingRule listRule(bool anywhereMode, std::span<const std::u16string> entries, int entryCount,
                    std::u16string_view searchText, std::u16string_view replacement) {
    NamingRule rule;
    rule.anywhereMode = anywhereMode;
    const auto used =
        static_cast<std::size_t>(std::clamp(entryCount, 0, static_cast<int>(entries.size())));
    rule.entries = entries.first(used);
    rule.firstEntryIsEmpty = entries.empty() || entries.front().empty();
    rule.searchText = searchText;
    rule.replacement = replacement;
    return rule;
}

}  // namespace minamori
