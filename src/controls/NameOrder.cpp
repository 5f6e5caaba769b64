#include "controls/NameOrder.h"

#include <algorithm>

namespace minamori {

namespace {

// Folds ASCII A-Z and full-width Ａ-Ｚ to their small letters; every other unit stays.
char16_t foldCase(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') {
        return static_cast<char16_t>(unit + (u'a' - u'A'));
    }
    if (unit >= u'Ａ' && unit <= u'Ｚ') {
        return static_cast<char16_t>(unit + (u'ａ' - u'Ａ'));
    }
    return unit;
}

}  // namespace

bool fileNameLess(const std::u16string& a, const std::u16string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const char16_t foldedA = foldCase(a[i]);
        const char16_t foldedB = foldCase(b[i]);
        if (foldedA != foldedB) {
            return foldedA < foldedB;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();  // the shorter name, a prefix of the other, comes first
    }
    return a < b;
}

void sortFileNames(std::vector<std::u16string>& names) {
    std::sort(names.begin(), names.end(), fileNameLess);
}

bool isHiddenName(std::u16string_view name) {
    return !name.empty() && name.front() == u'.';
}

std::vector<std::u16string> shownNames(std::vector<std::u16string> entries) {
    std::erase_if(entries, [](const std::u16string& name) { return isHiddenName(name); });
    sortFileNames(entries);
    return entries;
}

}  // namespace minamori
