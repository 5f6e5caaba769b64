#include "rename/NameCounts.h"

namespace minamori {

NameCounts::NameCounts(std::span<const std::u16string> names) {
    counts_.reserve(names.size() + 1);
    for (const auto& name : names) {
        add(name);
    }
}

int NameCounts::count(std::u16string_view name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
}

void NameCounts::add(std::u16string_view name) {
    ++counts_[name];
}

// The key stays a view of the name first added with that text, which is why every name added
// must outlive the counts.
void NameCounts::remove(std::u16string_view name) {
    const auto found = counts_.find(name);
    if (found != counts_.end() && --found->second == 0) {
        counts_.erase(found);
    }
}

}  // namespace minamori
