#pragma once

#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace minamori {

// How many of a set of names hold each text, so that a collision is found with one look-up
// instead of a scan of all names. The counts keep views, not copies: every name added must stay
// alive and unchanged for as long as the counts live, even after it is removed. The provisional
// renaming counts the current names of the files (the file list's items, which do not change
// while it runs) and the final names of the files already done.
class NameCounts {
public:
    NameCounts() = default;
    explicit NameCounts(std::span<const std::u16string> names);

    int count(std::u16string_view name) const;
    void add(std::u16string_view name);
    void remove(std::u16string_view name);

private:
    // The nodes come from one growing buffer: a run adds about two per file and frees none
    // until it ends, and nodes side by side make the look-ups cheap.
    std::pmr::monotonic_buffer_resource nodes_;
    std::pmr::unordered_map<std::u16string_view, int> counts_{&nodes_};
};

}  // namespace minamori
