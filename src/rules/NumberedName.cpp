#include "rules/NumberedName.h"

#include <algorithm>
#include <cstddef>

namespace minamori {
namespace {

// The name seen through 1-based positions, as the numbering rules count them. A position
// before the first character holds no character and matches nothing.
class Positions {
public:
    explicit Positions(std::u16string_view name) : name_(name) {}

    bool is(std::ptrdiff_t position, char16_t character) const {
        return position >= 1 && name_[static_cast<std::size_t>(position - 1)] == character;
    }

    bool isDigit(std::ptrdiff_t position) const {
        return position >= 1 && digitValue(position) >= 0 && digitValue(position) <= 9;
    }

    int digitValue(std::ptrdiff_t position) const {
        return name_[static_cast<std::size_t>(position - 1)] - u'0';
    }

    // Characters first..last (1-based, inclusive), positions before the first character left
    // out; empty when last < first.
    std::u16string_view range(std::ptrdiff_t first, std::ptrdiff_t last) const {
        first = std::max<std::ptrdiff_t>(first, 1);
        if (last < first) {
            return {};
        }
        return name_.substr(static_cast<std::size_t>(first - 1),
                            static_cast<std::size_t>(last - first + 1));
    }

private:
    std::u16string_view name_;
};

// The position of the extension's dot: the last "." before the last character. When there is
// none, or it is the first character (".txt"), the extension is taken as empty and the
// position is one past the end.
std::ptrdiff_t extensionDot(std::u16string_view name) {
    const auto length = static_cast<std::ptrdiff_t>(name.size());
    for (std::ptrdiff_t q = length - 1; q >= 2; --q) {
        if (name[static_cast<std::size_t>(q - 1)] == u'.') {
            return q;
        }
    }
    return length + 1;
}

std::u16string concat(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
    std::u16string result;
    result.reserve(a.size() + b.size() + c.size());
    result.append(a).append(b).append(c);
    return result;
}

}  // namespace

std::u16string numberedName(std::u16string_view name) {
    const Positions s(name);
    const auto length = static_cast<std::ptrdiff_t>(name.size());
    const std::ptrdiff_t p = extensionDot(name);
    const std::u16string_view closingAndExtension = s.range(p - 1, length);
    const auto plainInsertion = [&] {
        return concat(s.range(1, p - 1), u"(1)", s.range(p, length));
    };

    if (!s.is(p - 1, u')') || !s.isDigit(p - 2)) {
        return plainInsertion();
    }
    if (s.is(p - 3, u'(')) {
        const int x = s.digitValue(p - 2);
        const std::u16string counted =
            x < 9 ? std::u16string(1, static_cast<char16_t>(u'0' + x + 1)) : std::u16string(u"10");
        return concat(s.range(1, p - 3), counted, closingAndExtension);
    }
    if (!s.isDigit(p - 3) || !s.is(p - 4, u'(')) {
        return plainInsertion();
    }
    // Two digits: y + 1 cut to its first two characters, so 99 is followed by 10.
    const int y = s.digitValue(p - 3) * 10 + s.digitValue(p - 2);
    std::u16string counted;
    for (const char c : std::to_string(y + 1).substr(0, 2)) {
        counted.push_back(static_cast<char16_t>(c));
    }
    return concat(s.range(1, p - 4), counted, closingAndExtension);
}

}  // namespace minamori
