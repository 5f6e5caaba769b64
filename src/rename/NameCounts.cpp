#include "rename/NameCounts.h"

namespace minamori {

NameCounts::NameCounts(const std::vector<std::u16string>& names, std::size_t last) {
    counts_.reserve(last + 1);
    for (std::size_t index = 0; index <= last && index < names.size(); ++index) {
        ++counts_[names[index]];
    }
}

int NameCounts::count(const std::u16string& name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
}

void NameCounts::replace(const std::u16string& before, const std::u16string& after) {
    if (before == after) {
        return;
    }
    const auto found = counts_.find(before);
    if (found != counts_.end() && --found->second == 0) {
        counts_.erase(found);
    }
    ++counts_[after];
}

}  // namespace minamori
