#include "texts/NumberText.h"

namespace minamori {

std::u16string digitsText(long long number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

std::u16string countText(std::size_t number) {
    std::u16string digits = digitsText(static_cast<long long>(number));
    if (number < 10'000) {
        return digits;
    }
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), u",");
    }
    return digits;
}

}  // namespace minamori
