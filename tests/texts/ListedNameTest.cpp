/*
 * Checks the text under which a file name is shown in a list. The first test compares chosen names
 * with exact results, for the returning form and the appending form alike; the second sends a
 * whole range of characters through at once and looks at the length and at what must be gone.
 */
#include <gtest/gtest.h>

#include "texts/ListedName.h"

namespace minamori {
namespace {

TEST(ListedNameTest, EveryCharacterThatBreaksOrHidesALineHasAVisibleStandIn) {
    const struct {
        const char* label;
        std::u16string name;
        std::u16string shown;
    } kCases[] = {
        {"plain name kept", u"【A】x.txt", u"【A】x.txt"},
        {"line feed", u"a\nb.txt", u"a\u240Ab.txt"},
        {"carriage return", u"a\rb.txt", u"a\u240Db.txt"},
        {"CR LF is two stand-ins", u"a\r\nb", u"a\u240D\u240Ab"},
        {"line end at both ends", u"\nab\r", u"\u240Aab\u240D"},
        {"tab and other controls", u"\t\x01\x1F", u"\u2409\u2401\u241F"},
        {"NUL-free but DEL", u"x\x7Fy", u"x\u2421y"},
        {"line and paragraph separators", u"a\u2028b\u2029c", u"a\u21B5b\u00B6c"},
        {"block-end noncharacters", u"a\uFDD0b\uFDD1", u"a\uFFFDb\uFFFD"},
        {"lone surrogate of a name that is not UTF-8 kept", u"x\xDCFF.txt", u"x\xDCFF.txt"},
        {"surrogate pair kept", u"\U0001F600.txt", u"\U0001F600.txt"},
        {"space and no-break space kept", u" a\u00A0b ", u" a\u00A0b "},
        {"empty", u"", u""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(listedName(c.name), c.shown) << c.label;
        std::u16string appended = u"before|";
        // The target already holds text, so a version that replaces instead of appending would
        // fail.
        appendListedName(appended, c.name);
        EXPECT_EQ(appended, u"before|" + c.shown) << c.label;
    }
}

// Every name shows as exactly one line, and as many characters as it has: a stand-in takes
// the place of one character.
TEST(ListedNameTest, AListedNameIsOneLineOfTheSameLength) {
    std::u16string every;
    // The loop includes NUL, which operator+= appends like any other character. With the four
    // characters added below, 256 + 4 = 260 characters go in and 260 must come out.
    for (char16_t c = 0; c < 0x100; ++c) {
        every += c;
    }
    every += u"\u2028\u2029\uFDD0\uFDD1";
    const std::u16string shown = listedName(every);
    EXPECT_EQ(shown.size(), every.size());
    for (const char16_t c : {u'\r', u'\n', u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        EXPECT_EQ(shown.find(c), std::u16string::npos) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace minamori
