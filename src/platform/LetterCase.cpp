#include "platform/LetterCase.h"

#include <algorithm>
#include <cstddef>

namespace minamori {
namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::u16string withAsciiCaseSwapped(std::u16string name) {
    for (char16_t& c : name) {
        if (isAsciiLetter(c)) {
            c = static_cast<char16_t>(c ^ 0x20);
        }
    }
    return name;
}

bool holdsAsciiLetter(const std::u16string& name) {
    return std::ranges::any_of(name, isAsciiLetter);
}

}  // namespace

char16_t foldedLetter(char16_t c) {
    const auto within = [c](char16_t first, char16_t last) { return c >= first && c <= last; };
    if (within(u'A', u'Z') || within(u'\u00C0', u'\u00DE') || within(u'\u0391', u'\u03AB') ||
        within(u'\u0410', u'\u042F') || within(u'\uFF21', u'\uFF3A')) {
        return c == u'\u00D7' || c == u'\u03A2' ? c : static_cast<char16_t>(c + 0x20);
    }
    if (within(u'\u0400', u'\u040F')) {
        return static_cast<char16_t>(c + 0x50);
    }
    return c;
}

std::u16string foldedName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = foldedLetter(c);
    }
    return folded;
}

bool equalUnderFolding(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, {}, foldedLetter, foldedLetter);
}

LetterCaseProbe letterCaseProbe(const std::vector<std::u16string>& names,
                                const std::vector<std::u16string>& moreNames) {
    LetterCaseProbe probe;
    const std::u16string* sample = nullptr;
    for (const auto* list : {&names, &moreNames}) {
        const auto found = std::ranges::find_if(*list, holdsAsciiLetter);
        if (found != list->end()) {
            sample = &*found;
            break;
        }
    }
    if (sample == nullptr) {
        return probe;
    }
    std::u16string other = withAsciiCaseSwapped(*sample);
    for (const auto* list : {&names, &moreNames}) {
        if (std::ranges::find(*list, other) != list->end()) {
            probe.keptApart = true;
            return probe;
        }
    }
    probe.otherSpelling = std::move(other);
    return probe;
}

}  // namespace minamori
