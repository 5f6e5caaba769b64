#include "platform/HiddenName.h"

#include <cstdio>
#include <random>

namespace minamori {

std::string hiddenName(std::string_view purpose) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    std::string name = ".minamori-";
    name += purpose;
    name += '-';
    name += digits;
    return name;
}

bool isHiddenFileName(std::u16string_view name) {
    return name.starts_with(u'.');
}

}  // namespace minamori
