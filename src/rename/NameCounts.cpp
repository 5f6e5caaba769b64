/*
 * Gives each distinct text an id, its index in entries_, and finds it again through slots_, an
 * open-addressed table probed linearly. A slot packs the upper hash half with the id plus one, and
 * 0 means free. Adding a text makes room first, then probes, then fills the slot found. Removal
 * only lowers a count, so ids and probe chains stay intact.
 */
#include "rename/NameCounts.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace minamori {
namespace {

constexpr std::size_t kSmallestTable = 16;

std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

std::uint32_t slotBitsOf(std::size_t hash) {
    return static_cast<std::uint32_t>(hash);
}

// The added one keeps id 0 with tag 0 apart from a free slot; idIn takes it off again.
std::uint64_t slotFor(std::uint32_t tag, NameCounts::Id id) {
    return static_cast<std::uint64_t>(tag) << 32 | (static_cast<std::uint64_t>(id) + 1);
}

// The fewest slots, a power of two, that keep a table of this many texts at most three
// quarters full.
std::size_t slotsFor(std::size_t texts) {
    // 11 texts give 11 + 3 + 1 = 15, so 16 slots; 12 give 17, so 32. Some slot is thus left free,
    // which ends the loop in probe.
    return std::bit_ceil(std::max(kSmallestTable, texts + texts / 3 + 1));
}

NameCounts::Id idIn(std::uint64_t slot) {
    return static_cast<NameCounts::Id>(slot & 0xFFFF'FFFFU) - 1;
}

}  // namespace

std::size_t NameCounts::hashOf(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
}

void NameCounts::reserve(std::size_t texts) {
    entries_.reserve(texts);
    const std::size_t wanted = slotsFor(texts);
    if (wanted > slots_.size()) {
        rehash(wanted);
    }
}

void NameCounts::prefetch(std::size_t hash) const {
    if (!slots_.empty()) {
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
}

// The id of name and the slot holding it; when name is new, kUnknown and the free slot where
// it would go.
std::pair<NameCounts::Id, std::size_t> NameCounts::probe(std::u16string_view name,
                                                         std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const std::uint64_t slot = slots_[index];
        if (slot == 0) {
            return {kUnknown, index};
        }
        // The tag spares reading most texts that differ; equal tags still need the full
        // comparison.
        if (static_cast<std::uint32_t>(slot >> 32) == tag && text(idIn(slot)) == name) {
            return {idIn(slot), index};
        }
    }
}

NameCounts::Id NameCounts::find(std::u16string_view name, std::size_t hash) const {
    if (slots_.empty()) {
        return kUnknown;
    }
    return probe(name, hash).first;
}

NameCounts::Id NameCounts::idOf(std::u16string_view name, std::size_t hash) {
    // Must come before probe: a rehash moves the slots and would make the returned index stale.
    makeRoomForOneMore();
    const auto [id, slot] = probe(name, hash);
    return id != kUnknown ? id : add(name, hash, slot);
}

NameCounts::Id NameCounts::idOfCopied(std::u16string name, std::size_t hash) {
    makeRoomForOneMore();
    const auto [id, slot] = probe(name, hash);
    // The string is stored only when the name is new. The entry points at the stored string's
    // characters, so that string must stay where it is.
    return id != kUnknown ? id : add(copies_.emplace_back(std::move(name)), hash, slot);
}

NameCounts::Id NameCounts::add(std::u16string_view name, std::size_t hash, std::size_t slot) {
    const auto id = static_cast<Id>(entries_.size());
    // A new entry starts at count 0; getting an id does not count the name.
    entries_.push_back({name.data(), static_cast<std::uint32_t>(name.size()), 0, slotBitsOf(hash)});
    slots_[slot] = slotFor(tagOf(hash), id);
    return id;
}

void NameCounts::makeRoomForOneMore() {
    const std::size_t wanted = slotsFor(entries_.size() + 1);
    if (wanted > slots_.size()) {
        rehash(wanted);
    }
}

void NameCounts::rehash(std::size_t slotCount) {
    std::vector<std::uint64_t> old(slotCount, 0);
    old.swap(slots_);
    const std::size_t mask = slotCount - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0) {
            continue;
        }
        // The saved low hash bits give the new start slot without hashing the text again. The
        // texts are distinct, so the first free slot will do.
        std::size_t index = entries_[idIn(slot)].slotBits & mask;
        while (slots_[index] != 0) {
            index = (index + 1) & mask;
        }
        slots_[index] = slot;
    }
}

void NameCounts::remove(Id id) {
    // The count stops at zero, and the entry stays for a later add of the same text.
    if (entries_[id].count > 0) {
        --entries_[id].count;
    }
}

int NameCounts::count(std::u16string_view name) const {
    const Id id = find(name, hashOf(name));
    return id == kUnknown ? 0 : count(id);
}

void NameCounts::remove(std::u16string_view name) {
    const Id id = find(name, hashOf(name));
    if (id != kUnknown) {
        remove(id);
    }
}

}  // namespace minamori
