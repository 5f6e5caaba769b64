#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // One slot per text ever added, in an open-addressing table with linear probing: a look-up
    // touches one run of neighbouring slots instead of chasing list nodes, which is what keeps
    // 100,000 names fast. A text whose count drops to 0 keeps its slot.
    struct Slot {
        const char16_t* data = nullptr;  // nullptr: a free slot
        std::uint32_t size = 0;
        std::uint32_t count = 0;
        std::size_t hash = 0;
    };

    std::size_t slotOf(std::u16string_view name, std::size_t hash) const;
    void reserveFor(std::size_t texts);

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t used_ = 0;
};

}  // namespace minamori
