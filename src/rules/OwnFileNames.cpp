#include "rules/OwnFileNames.h"

#include <algorithm>

namespace minamori {

bool isListFileName(std::u16string_view name) {
    constexpr std::u16string_view kPrefix = u"sakujo";
    constexpr std::u16string_view kSuffix = u".txt";
    if (name.size() != kPrefix.size() + 2 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return false;
    }
    const char16_t tens = name[kPrefix.size()];
    const char16_t ones = name[kPrefix.size() + 1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') {
        return false;
    }
    return (tens - u'0') * 10 + (ones - u'0') <= 20;
}

bool isOwnFileName(std::u16string_view name) {
    return isListFileName(name) ||
           std::find(kOwnFileNames.begin(), kOwnFileNames.end(), name) != kOwnFileNames.end();
}

}  // namespace minamori
