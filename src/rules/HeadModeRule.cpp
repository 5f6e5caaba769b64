/*
 * Follows a name through a tree of character keys to find the next deletion entry that starts it,
 * and cuts that entry's length off the name. The constructor builds the tree and stores the entry
 * lengths by index; rewrite() then alternates between firstMatchFrom() and the replacement.
 * Nothing in the tree changes after construction.
 */
#include "rules/HeadModeRule.h"

#include <algorithm>
#include <utility>

#include "rules/Cp932Equivalence.h"

namespace minamori {

HeadModeRule::HeadModeRule(std::span<const std::u16string> entries, bool firstEntryIsEmpty,
                           std::u16string replacement)
    : nodes_(1),
      prependToEveryName_(firstEntryIsEmpty && !replacement.empty()),
      replacement_(std::move(replacement)) {
    entryLengths_.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        std::size_t node = 0;
        for (const char16_t character : entries[index]) {
            const std::size_t fresh = nodes_.size();
            // Equal prefixes share nodes, so a duplicate entry ends at the same node as the first.
            // Its index is pushed later and is larger, which keeps each index list ascending for
            // the binary search in firstMatchFrom().
            const auto [child, added] =
                nodes_[node].children.try_emplace(cp932MatchKey(character), fresh);
            node = child->second;  // read before emplace_back moves the nodes
            if (added) {
                nodes_.emplace_back();
            }
        }
        nodes_[node].entriesEndingHere.push_back(index);
        entryLengths_.push_back(entries[index].size());
    }
}

std::optional<std::size_t> HeadModeRule::firstMatchFrom(const std::u16string& name,
                                                        std::size_t from) const {
    std::optional<std::size_t> best;
    const auto consider = [&](const Node& node) {
        const auto& indices = node.entriesEndingHere;
        const auto found = std::lower_bound(indices.begin(), indices.end(), from);
        if (found != indices.end() && (!best || *found < *best)) {
            best = *found;
        }
    };
    std::size_t node = 0;
    consider(nodes_[node]);
    for (const char16_t character : name) {
        const auto child = nodes_[node].children.find(cp932MatchKey(character));
        if (child == nodes_[node].children.end()) {
            // Longer entries on this path cannot match either; the best index found so far stands.
            break;
        }
        node = child->second;
        consider(nodes_[node]);
    }
    return best;
}

bool HeadModeRule::rewrite(std::u16string& name) const {
    bool rewritten = false;
    if (prependToEveryName_) {
        name.insert(0, replacement_);
        rewritten = true;
    }
    std::size_t next = 0;
    while (const auto match = firstMatchFrom(name, next)) {
        name.replace(0, entryLengths_[*match], replacement_);
        rewritten = true;
        // Going on after the match keeps list order and ends the loop. With "ab", "a", "b" and an
        // empty replacement, "aab" loses "a" (index 1) and stays "ab", as index 0 has passed.
        next = *match + 1;
    }
    return rewritten;
}

}  // namespace minamori
