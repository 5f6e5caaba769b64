#include "rules/NameCounts.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/LetterCase.h"

namespace minamori {
namespace {

constexpr std::size_t kSmallestTable = 16;

std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

std::uint64_t slotFor(std::uint32_t tag, NameCounts::Id id) {
    return static_cast<std::uint64_t>(tag) << 32 | (static_cast<std::uint64_t>(id) + 1);
}

NameCounts::Id idIn(std::uint64_t slot) {
    return static_cast<NameCounts::Id>(slot & 0xFFFF'FFFFU) - 1;
}

// The first slot to probe for a tag, which is all of the hash a slot keeps: the tag scaled to
// the table, so that any size works and the table grows in proportion to the texts rather
// than in powers of two, and so that growing needs only the slots. Texts with one first slot
// have tags that start alike, but their lower bits still tell most of them apart.
std::size_t homeSlot(std::uint32_t tag, std::size_t slotCount) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(tag) * slotCount) >> 32);
}

// Whether a table of slotCount slots holds this many texts and stays at most three quarters
// full, which keeps the runs of used slots short.
bool holds(std::size_t slotCount, std::size_t texts) {
    return texts + texts / 3 < slotCount;
}

}  // namespace

std::size_t NameCounts::hashOf(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
}

void NameCounts::foldLetterCase() {
    folded_ = std::make_unique<NameCounts>();
}

void NameCounts::reserve(std::size_t texts) {
    entries_.reserve(texts);
    if (!holds(slots_.size(), texts)) {
        rehash(std::max(kSmallestTable, texts + texts / 2));  // two thirds full when all come
    }
}

void NameCounts::prefetch(std::size_t hash) const {
    if (!slots_.empty()) {
        __builtin_prefetch(&slots_[homeSlot(tagOf(hash), slots_.size())]);
    }
}

// The id of name and the slot holding it; when name is new, kUnknown and the free slot where
// it would go.
std::pair<NameCounts::Id, std::size_t> NameCounts::probe(std::u16string_view name,
                                                         std::size_t hash) const {
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t index = homeSlot(tag, slots_.size());; index = nextSlot(index)) {
        const std::uint64_t slot = slots_[index];
        if (slot == 0) {
            return {kUnknown, index};
        }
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
    makeRoomForOneMore();
    const auto [id, slot] = probe(name, hash);
    return id != kUnknown ? id : insert(name, hash, slot);
}

NameCounts::Id NameCounts::idOfCopied(std::u16string name, std::size_t hash) {
    makeRoomForOneMore();
    const auto [id, slot] = probe(name, hash);
    return id != kUnknown ? id : insert(copies_.emplace_back(std::move(name)), hash, slot);
}

NameCounts::Id NameCounts::insert(std::u16string_view name, std::size_t hash, std::size_t slot) {
    const auto id = static_cast<Id>(entries_.size());
    entries_.push_back({name.data(), static_cast<std::uint32_t>(name.size()), 0});
    slots_[slot] = slotFor(tagOf(hash), id);
    if (folded_) {
        std::u16string folded = foldedName(name);
        const std::size_t foldedHash = hashOf(folded);
        foldedIds_.push_back(folded_->idOfCopied(std::move(folded), foldedHash));
    }
    return id;
}

void NameCounts::makeRoomForOneMore() {
    if (!holds(slots_.size(), entries_.size() + 1)) {
        rehash(std::max(kSmallestTable, 2 * slots_.size()));
    }
}

void NameCounts::rehash(std::size_t slotCount) {
    std::vector<std::uint64_t> old(slotCount, 0);
    old.swap(slots_);
    for (const std::uint64_t slot : old) {
        if (slot == 0) {
            continue;
        }
        std::size_t index = homeSlot(static_cast<std::uint32_t>(slot >> 32), slotCount);
        while (slots_[index] != 0) {
            index = nextSlot(index);
        }
        slots_[index] = slot;
    }
}

void NameCounts::remove(Id id) {
    if (entries_[id].count > 0) {
        --entries_[id].count;
        if (folded_) {
            folded_->remove(foldedIds_[id]);
        }
    }
}

int NameCounts::count(std::u16string_view name) const {
    if (folded_) {
        return folded_->count(foldedName(name));
    }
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
