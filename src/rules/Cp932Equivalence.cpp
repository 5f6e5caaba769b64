#include "rules/Cp932Equivalence.h"

#include <array>
#include <cstddef>
#include <memory>

#include "platform/Cp932.h"

namespace minamori {
namespace {

constexpr std::size_t kUnits = 0x10000;

bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The key of every UTF-16 unit, asked of the converter unit by unit (about 63,000 of them,
// once per run, at the first match).
std::unique_ptr<std::array<char16_t, kUnits>> buildKeys() {
    auto keys = std::make_unique<std::array<char16_t, kUnits>>();
    for (std::size_t unit = 0; unit < kUnits; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        (*keys)[unit] = c;
        if (!isSurrogate(c)) {
            (*keys)[unit] = cp932RoundTrip(c).value_or(c);
        }
    }
    return keys;
}

const std::array<char16_t, kUnits>& keys() {
    static const std::unique_ptr<std::array<char16_t, kUnits>> table = buildKeys();
    return *table;
}

}  // namespace

char16_t cp932MatchKey(char16_t c) {
    return keys()[c];
}

std::u16string cp932MatchKeys(std::u16string_view text) {
    const auto& table = keys();
    std::u16string result(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        result[i] = table[text[i]];
    }
    return result;
}

}  // namespace minamori
