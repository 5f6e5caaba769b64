#pragma once

#include <span>
#include <string>
#include <string_view>

namespace minamori {

// The rule a provisional renaming rewrites each name by: head mode takes the list's entries off
// the start of a name, anywhere mode replaces the first occurrence of the list's title.
struct NamingRule {
    bool anywhereMode = false;
    std::span<const std::u16string> entries;  // head mode: the entries in use, in list order
    bool firstEntryIsEmpty = true;            // head mode: the list has no entries
    std::u16string_view searchText;           // anywhere mode: the list's title
    std::u16string_view replacement;
};

// The rule of a list: in head mode its first entryCount entries (entries holds the list's whole
// table), in anywhere mode its title and replacement.
NamingRule listRule(bool anywhereMode, std::span<const std::u16string> entries, int entryCount,
                    std::u16string_view searchText, std::u16string_view replacement);

}  // namespace minamori
