#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minamori {

// How many of a set of names hold each text, so that a collision is found with one look-up
// instead of a scan of all names. Each text known to the counts has an id, given in the order
// the texts first came (0, 1, 2, ...), and keeps it, with its count, while the counts live;
// a text whose count drops to 0 stays known. The counts keep views, not copies, of the texts
// handed in as views: such a text must stay alive and unchanged for as long as the counts live.
// The provisional renaming counts the current names of the files (the file list's items, which
// do not change while it runs) and the final names of the files already done.
//
// For a folder whose volume takes names that differ in letter case only for one name
// (foldLetterCase), the count of a text is that of every text equal to it under folding
// (platform/LetterCase.h): such names take each other's place. The texts and their ids stay
// exact; only the counts are shared.
class NameCounts {
public:
    using Id = std::uint32_t;
    static constexpr Id kUnknown = UINT32_MAX;

    static std::size_t hashOf(std::u16string_view name);

    // Counts texts equal under folding as one from now on; called before the first text comes.
    void foldLetterCase();
    bool foldsLetterCase() const { return folded_ != nullptr; }

    // Makes room for this many texts in all, so that adding them moves nothing.
    void reserve(std::size_t texts);

    // Starts loading the part of the table where a text of this hash would be looked up, so
    // that a caller who knows its next names ahead does not wait for the memory each time.
    void prefetch(std::size_t hash) const;

    // The id of name, or kUnknown. hash is hashOf(name).
    Id find(std::u16string_view name, std::size_t hash) const;
    // The id of name, added with count 0 when new; the counts keep a view of name.
    Id idOf(std::u16string_view name, std::size_t hash);
    // The same for a text that the counts keep a copy of when it is new.
    Id idOfCopied(std::u16string name, std::size_t hash);

    std::u16string_view text(Id id) const { return {entries_[id].data, entries_[id].size}; }
    std::size_t size() const { return entries_.size(); }

    int count(Id id) const {
        return folded_ ? folded_->count(foldedIds_[id]) : static_cast<int>(entries_[id].count);
    }
    void add(Id id) {
        ++entries_[id].count;
        if (folded_) {
            folded_->add(foldedIds_[id]);
        }
    }
    void remove(Id id);  // a count of 0 stays 0

    // By text, for a caller without ids.
    int count(std::u16string_view name) const;
    void add(std::u16string_view name) { add(idOf(name, hashOf(name))); }
    void remove(std::u16string_view name);

private:
    struct Entry {
        const char16_t* data;
        std::uint32_t size;
        std::uint32_t count;
    };

    std::pair<Id, std::size_t> probe(std::u16string_view name, std::size_t hash) const;
    Id insert(std::u16string_view name, std::size_t hash, std::size_t slot);
    void makeRoomForOneMore();
    void rehash(std::size_t slotCount);
    std::size_t nextSlot(std::size_t index) const {
        return index + 1 == slots_.size() ? 0 : index + 1;
    }

    // The texts and counts in id order: a run over the files touches them in order.
    std::vector<Entry> entries_;
    // An open-addressing table with linear probing, at most three quarters full. A slot is 8
    // bytes, the upper half of the text's hash and its id + 1 (0: free): the table stays small
    // enough for the cache, and a probe past a different text rarely needs to read the text.
    std::vector<std::uint64_t> slots_;
    std::deque<std::u16string> copies_;  // the copied texts; a deque never moves them
    // Folding only: the counts of the folded texts, and the id there of each text's folded form.
    std::unique_ptr<NameCounts> folded_;
    std::vector<Id> foldedIds_;
};

}  // namespace minamori
