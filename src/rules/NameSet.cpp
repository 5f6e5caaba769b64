#include "rules/NameSet.h"

#include <utility>

namespace minamori {

NameSet::NameSet(std::vector<std::u16string> names) : names_(std::move(names)) {
    index();
}

NameSet::NameSet(std::initializer_list<std::u16string_view> names)
    : names_(names.begin(), names.end()) {
    index();
}

void NameSet::index() {
    ids_.reserve(names_.size());
    for (const std::u16string& name : names_) {
        ids_.idOf(name, NameCounts::hashOf(name));
    }
}

}  // namespace minamori
