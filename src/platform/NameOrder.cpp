#include "platform/NameOrder.h"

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

bool foldedLess(char16_t a, char16_t b) {
    return foldCase(a) < foldCase(b);
}

}  // namespace

bool fileNameLess(const std::u16string& a, const std::u16string& b) {
    const auto [aEnd, bEnd] =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return foldCase(x) == foldCase(y); });
    if (aEnd != a.end() && bEnd != b.end()) {
        return foldedLess(*aEnd, *bEnd);
    }
    if (aEnd != a.end() || bEnd != b.end()) {
        return aEnd == a.end();  // the shorter name, a prefix of the other, comes first
    }
    return a < b;
}

void sortFileNames(std::vector<std::u16string>& names) {
    std::sort(names.begin(), names.end(), fileNameLess);
}

}  // namespace minamori
