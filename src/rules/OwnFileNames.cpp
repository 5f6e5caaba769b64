/*
 * Tells the program's own files from others: the numbered lists by their pattern, the rest by a
 * look-up in kOwnFileNames.
 */
#include "rules/OwnFileNames.h"

#include <algorithm>

namespace minamori {

bool isListFileName(std::u16string_view name) {
    constexpr std::u16string_view kPrefix = u"sakujo";
    constexpr std::u16string_view kSuffix = u".txt";
    // Comparing the length first guarantees that the two digit positions read below exist between
    // prefix and suffix.
    if (name.size() != kPrefix.size() + 2 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return false;
    }
    const char16_t tens = name[kPrefix.size()];
    const char16_t ones = name[kPrefix.size() + 1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') {
        return false;
    }
    // "sakujo20.txt" gives 2 * 10 + 0 = 20 and passes, "sakujo21.txt" does not. The loop in
    // ownFileNames has the same bound, so change both together.
    return (tens - u'0') * 10 + (ones - u'0') <= 20;
}

std::vector<std::u16string> ownFileNames() {
    std::vector<std::u16string> names;
    for (int number = 0; number <= 20; ++number) {
        names.push_back(u"sakujo" + std::u16string(1, static_cast<char16_t>(u'0' + number / 10)) +
                        static_cast<char16_t>(u'0' + number % 10) + u".txt");
    }
    names.insert(names.end(), kOwnFileNames.begin(), kOwnFileNames.end());
    return names;
}

bool isOwnFileName(std::u16string_view name) {
    return isListFileName(name) ||
           std::find(kOwnFileNames.begin(), kOwnFileNames.end(), name) != kOwnFileNames.end();
}

}  // namespace minamori
