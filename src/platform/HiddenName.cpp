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

bool isHiddenName(std::string_view name, std::string_view purpose) {
    constexpr std::string_view kPrefix = ".minamori-";
    constexpr std::size_t kDigits = 16;
    if (name.size() != kPrefix.size() + purpose.size() + 1 + kDigits ||
        !name.starts_with(kPrefix) || name.substr(kPrefix.size(), purpose.size()) != purpose ||
        name[kPrefix.size() + purpose.size()] != '-') {
        return false;
    }
    const std::string_view digits = name.substr(name.size() - kDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isHiddenFileName(std::u16string_view name) {
    return name.starts_with(u'.');
}

}  // namespace minamori
