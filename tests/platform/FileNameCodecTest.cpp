#include <random>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"

namespace minamori {
namespace {

// Builds the expected text for undecodable bytes, one code unit per byte, so 0xE9 becomes 0xDCE9.
std::u16string escaped(std::initializer_list<unsigned char> bytes) {
    std::u16string text;
    for (const unsigned char byte : bytes) {
        text += static_cast<char16_t>(0xDC00 + byte);
    }
    return text;
}

TEST(FileNameCodecTest, DecodesUtf8AndEscapesEveryOtherByte) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string decoded;
    } kCases[] = {
        {"ascii", "a.txt", u"a.txt"},
        {"japanese", "\xE3\x81\x82.txt", u"あ.txt"},
        {"supplementary", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"latin1Byte", "caf\xE9", u"caf" + escaped({0xE9})},
        {"strayContinuation", "\x80", escaped({0x80})},
        {"overlongSlash", "\xC0\xAF", escaped({0xC0, 0xAF})},
        {"overlongThreeBytes", "\xE0\x80\xAF", escaped({0xE0, 0x80, 0xAF})},
        {"encodedSurrogate", "\xED\xA0\x80", escaped({0xED, 0xA0, 0x80})},
        {"beyondUnicode", "\xF4\x90\x80\x80", escaped({0xF4, 0x90, 0x80, 0x80})},
        {"truncatedAtEnd", "a\xE3\x81", u"a" + escaped({0xE3, 0x81})},
        {"truncatedBeforeAscii", "\xE3\x81z", escaped({0xE3, 0x81}) + u"z"},
    };
    for (const auto& c : kCases) {
        // Overlong forms must stay escaped: C0 AF would otherwise turn into a slash, which
        // separates path components, instead of 0xDCC0 0xDCAF.
        EXPECT_EQ(decodeFileName(c.bytes), c.decoded) << c.name;
        EXPECT_EQ(encodeFileName(c.decoded), c.bytes) << c.name;
    }
}

TEST(FileNameCodecTest, AnyByteStringComesBackByteForByte) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << first << " " << second;
        }
    }
    std::mt19937 generator(932);
    // Bytes from the ranges where UTF-8's lead and continuation bytes meet.
    std::uniform_int_distribution<int> byte(0x7E, 0xFF);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(static_cast<std::size_t>(3 + round % 5), '\0');
        for (auto& b : bytes) {
            b = static_cast<char>(byte(generator));
        }
        ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes);
        ASSERT_EQ(encodedFileNameSize(decodeFileName(bytes)), bytes.size());
    }
}

TEST(FileNameCodecTest, OnlyEscapedBytesAmongLoneSurrogatesAreEncodable) {
    const struct {
        const char* name;
        std::u16string name16;
        bool encodable;
        std::string encoded;
    } kCases[] = {
        {"plain", u"a", true, "a"},
        {"twoBytes", u"\u00E9", true, "\xC3\xA9"},
        {"threeBytes", u"\u3010", true, "\xE3\x80\x90"},
        {"pair", u"\U0001F600", true, "\xF0\x9F\x98\x80"},
        {"escapedByte", std::u16string{char16_t(0xDC80)}, true, "\x80"},
        {"lowSurrogateBelowEscapes", std::u16string{char16_t(0xDC7F)}, false, "?"},
        {"loneHigh", std::u16string{char16_t(0xD800), u'a'}, false, "?a"},
        {"highBeforeEnd", std::u16string{u'a', char16_t(0xDBFF)}, false, "a?"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(isEncodableFileName(c.name16), c.encodable) << c.name;
        EXPECT_EQ(encodeFileName(c.name16), c.encoded) << c.name;
        EXPECT_EQ(encodedFileNameSize(c.name16), c.encoded.size()) << c.name;
    }
}

TEST(FileNameCodecTest, MessagesReplaceWhatIsNotUtf8) {
    EXPECT_EQ(toUtf8(u"あ\U0001F600"), "\xE3\x81\x82\xF0\x9F\x98\x80");
    // The escape that encodeFileName turns back into byte 0x80 becomes U+FFFD here, so this output
    // cannot be used to find the file again.
    EXPECT_EQ(toUtf8(std::u16string{u'a', char16_t(0xDC80)}), "a\xEF\xBF\xBD");
    EXPECT_EQ(fromUtf8("a\xFF\xE3\x81\x82"), u"a\uFFFDあ");
}

}  // namespace
}  // namespace minamori
