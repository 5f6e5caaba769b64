/*
 * Checks the conversion between UTF-16 and CP932 in both directions. Small tables fix single
 * characters and malformed input, long texts repeat the substitutions thousands of times, and a
 * last test compares the encoder with iconv for each unit outside the surrogates. A character that
 * CP932 lacks becomes one question mark, and bytes that form no character become U+FFFD; neither
 * stops the conversion.
 */
#include <cstdint>
#include <ios>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Cp932.h"

namespace minamori {
namespace {

// EncodeOnly marks rows whose bytes don't decode to the same text. U+301C encodes as 81 60, which
// decodes to U+FF5E, and a substituted question mark stays a question mark.
enum class Direction { Both, EncodeOnly };

TEST(Cp932Test, ConvertsTheCharactersThatDifferBetweenCodePages) {
    // A surrogate pair counts as one character and gives one question mark; a lone surrogate gives
    // one of its own, and the text after it is kept.
    const struct {
        const char* name;
        std::u16string text;
        std::string bytes;
        Direction direction;
    } kCases[] = {
        {"backslashStaysBackslash", u"\\", "\x5C", Direction::Both},
        {"tildeStaysTilde", u"~", "\x7E", Direction::Both},
        {"fullWidthTilde", u"\uFF5E", "\x81\x60", Direction::Both},
        {"fullWidthReverseSolidus", u"\uFF3C", "\x81\x5F", Direction::Both},
        {"waveDashOneWay", u"\u301C", "\x81\x60", Direction::EncodeOnly},
        {"necRow13CircledOne", u"\u2460", "\x87\x40", Direction::Both},
        {"ibmSmallRomanOne", u"\u2170", "\xFA\x40", Direction::Both},
        {"ibmKanjiWithBackslashTrail", u"\u7E8A", "\xFA\x5C", Direction::Both},
        {"halfWidthKatakana", u"\uFF71", "\xB1", Direction::Both},
        {"hiraganaAndKanji", u"あ漢", "\x82\xA0\x8A\xBF", Direction::Both},
        {"crLfUnchanged", u"a\r\nb", "a\r\nb", Direction::Both},
        {"euroUnmappable", u"a€b", "a?b", Direction::EncodeOnly},
        {"supplementaryUnmappableAsOne", u"a\U0001F600b", "a?b", Direction::EncodeOnly},
        {"byteOrderMarkUnmappable", u"\uFEFFa", "?a", Direction::EncodeOnly},
        {"loneHighSurrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b",
         Direction::EncodeOnly},
        {"loneLowSurrogate", std::u16string{char16_t(0xDC00), u'b'}, "?b", Direction::EncodeOnly},
        {"highSurrogateAtEnd", std::u16string{u'a', char16_t(0xD83D)}, "a?", Direction::EncodeOnly},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(encodeCp932(c.text), c.bytes) << c.name;
        if (c.direction == Direction::Both) {
            EXPECT_EQ(decodeCp932(c.bytes), c.text) << c.name;
        }
    }
}

TEST(Cp932Test, BytesThatAreNoCharacterReadAsReplacementAndDecodingGoesOn) {
    // A lead byte without a valid trail uses up itself alone: 81 20 7A gives U+FFFD, then the
    // space and the z.
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } kCases[] = {
        {"unassignedSingleByte", "a\x80z", u"a\uFFFDz"},
        {"unassignedHighBytes", "\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
        {"truncatedLeadAtEnd", "a\x82", u"a\uFFFD"},
        {"leadWithoutValidTrail", "\x81\x20z", u"\uFFFD z"},
        {"empty", "", u""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(decodeCp932(c.bytes), c.text) << c.name;
    }
}

// Each round encodes four units to four bytes, 20,000 in all; the way back turns 15,000 bytes into
// 10,000 units.
TEST(Cp932Test, LongTextsWithManySubstitutionsConvertWhole) {
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += u"あ€\U0001F600";
        expected += "\x82\xA0??";
    }
    EXPECT_EQ(encodeCp932(text), expected);

    std::string bytes;
    std::u16string decoded;
    for (int i = 0; i < 5000; ++i) {
        bytes += "\x82\xA0\x80";
        decoded += u"あ\uFFFD";
    }
    EXPECT_EQ(decodeCp932(bytes), decoded);
}

// The encoder looks units up rather than handing iconv each text: every unit outside the
// surrogates encodes as iconv encodes it alone (what cp932RoundTrip asks iconv directly), and
// the whole plane in one text gives the same bytes as its units one by one.
TEST(Cp932Test, EveryUnitEncodesAsIconvEncodesItAlone) {
    std::u16string plane;
    std::string unitByUnit;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        // Surrogates are no characters by themselves, and in the joined text 0xDBFF followed by
        // 0xDC00 would count as a pair.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::string bytes = encodeCp932(std::u16string(1, c));
        const std::optional<char16_t> back = cp932RoundTrip(c);
        if (back) {
            // The bytes are compared through *back and not c, since the two may differ: U+301C
            // comes back as U+FF5E.
            ASSERT_EQ(decodeCp932(bytes), std::u16string(1, *back)) << std::hex << unit;
        } else {
            ASSERT_EQ(bytes, "?") << std::hex << unit;
        }
        plane += c;
        unitByUnit += bytes;
    }
    EXPECT_TRUE(encodeCp932(plane) == unitByUnit);  // not printed: 120 KB
}

}  // namespace
}  // namespace minamori
