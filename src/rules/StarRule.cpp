/*
 * Recognises a star line and spells out the entries it stands for.
 */
#include "rules/StarRule.h"

namespace minamori {

bool isStarLine(std::u16string_view line) {
    return !line.empty() && line.back() == u'*';
}

std::array<std::u16string, kStarRuleEntryCount> starRuleEntries(std::u16string_view starLine) {
    // Cuts the last character without looking at it, so the line should have passed isStarLine.
    const std::u16string head(starLine.substr(0, starLine.size() - 1));
    return {
        head + u"\u0020\u0020",
        head + u"\u3000\u3000",
        head + u"\u0020\u3000",
        head + u"\u3000\u0020",
        head + u"\u3000",
        head + u"\u0020",
        head,
    };
}

}  // namespace minamori
