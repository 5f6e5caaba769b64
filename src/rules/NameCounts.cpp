#include "rules/NameCounts.h"

#include <bit>
#include <functional>

namespace minamori {
namespace {

std::size_t hashOf(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
}

}  // namespace

NameCounts::NameCounts(std::span<const std::u16string> names) {
    // The final names of a run are about as many again as the current ones.
    reserveFor(2 * names.size() + 2);
    for (const auto& name : names) {
        add(name);
    }
}

// The slot holding name, or the free slot where it would go.
std::size_t NameCounts::slotOf(std::u16string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.data == nullptr ||
            (slot.hash == hash && std::u16string_view(slot.data, slot.size) == name)) {
            return index;
        }
    }
}

void NameCounts::reserveFor(std::size_t texts) {
    const std::size_t wanted = std::bit_ceil(2 * texts < 16 ? std::size_t{16} : 2 * texts);
    if (wanted <= slots_.size()) {
        return;
    }
    std::vector<Slot> old(wanted);
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.data != nullptr) {
            slots_[slotOf(std::u16string_view(slot.data, slot.size), slot.hash)] = slot;
        }
    }
}

int NameCounts::count(std::u16string_view name) const {
    if (slots_.empty()) {
        return 0;
    }
    return static_cast<int>(slots_[slotOf(name, hashOf(name))].count);
}

// The slot keeps a view of the name first added with that text, which is why every name added
// must outlive the counts.
void NameCounts::add(std::u16string_view name) {
    reserveFor(used_ + 1);
    const std::size_t hash = hashOf(name);
    Slot& slot = slots_[slotOf(name, hash)];
    if (slot.data == nullptr) {
        // An empty name still needs a non-null mark of use.
        static constexpr char16_t kEmpty[] = u"";
        slot.data = name.empty() ? kEmpty : name.data();
        slot.size = static_cast<std::uint32_t>(name.size());
        slot.hash = hash;
        ++used_;
    }
    ++slot.count;
}

void NameCounts::remove(std::u16string_view name) {
    if (slots_.empty()) {
        return;
    }
    Slot& slot = slots_[slotOf(name, hashOf(name))];
    if (slot.data != nullptr && slot.count > 0) {
        --slot.count;
    }
}

}  // namespace minamori
