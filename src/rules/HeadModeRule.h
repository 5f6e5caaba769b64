#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace minamori {

// Head mode: the deletion entries are tried in list order, each exactly once, against the
// start of the name as the entries before it left it; a matching start is replaced by the
// replacement. A list without entries and a non-empty replacement puts the replacement in
// front of every name.
//
// A character matches itself and every character that CP932 gives back as the same one
// (Cp932Equivalence.h); the replaced part is as long as the entry, and the rest of the name
// is kept unit for unit.
//
// The entries are held in a prefix tree, so that one rewrite walks only the entries that are
// prefixes of the name instead of testing every entry of a full list: the result is exactly
// that of testing the entries one by one.
class HeadModeRule {
public:
    // entries: the entries in use, in list order. firstEntryIsEmpty tells the "no entries" case
    // (the first slot of the table is "" when the list has none).
    HeadModeRule(std::span<const std::u16string> entries, bool firstEntryIsEmpty,
                 std::u16string replacement);

    // Rewrites name in place; true when any step rewrote it (even to the same text).
    bool rewrite(std::u16string& name) const;

private:
    struct Node {
        std::unordered_map<char16_t, std::size_t> children;
        std::vector<std::size_t> entriesEndingHere;  // ascending entry indices
    };

    // The lowest index >= from of an entry that is a prefix of name.
    std::optional<std::size_t> firstMatchFrom(const std::u16string& name, std::size_t from) const;

    std::vector<Node> nodes_;  // nodes_[0] is the root: the empty entry ends there
    std::vector<std::size_t> entryLengths_;
    bool prependToEveryName_;
    std::u16string replacement_;
};

}  // namespace minamori
