#include <random>
#include <string>

#include <gtest/gtest.h>

#include "rules/NumberedName.h"

namespace minamori {
namespace {

struct NumberingCase {
    const char* label;
    std::u16string_view colliding;
    std::u16string_view numbered;
};

// One call of the numbering for each colliding name.
constexpr NumberingCase kCases[] = {
    {"no counter before the dot", u"a.txt", u"a(1).txt"},
    {"one digit zero", u"a(0).txt", u"a(1).txt"},
    {"one digit", u"a(1).txt", u"a(2).txt"},
    {"one digit three", u"a(3).txt", u"a(4).txt"},
    {"nine becomes ten", u"a(9).txt", u"a(10).txt"},
    {"two digits", u"a(12).txt", u"a(13).txt"},
    {"leading zero dropped", u"a(05).txt", u"a(6).txt"},
    {"two digits with zero", u"a(09).txt", u"a(10).txt"},
    {"ninety-nine cut to ten", u"a(99).txt", u"a(10).txt"},
    {"three digits are no counter", u"a(123).txt", u"a(123)(1).txt"},
    {"letter is no counter", u"a(x).txt", u"a(x)(1).txt"},
    {"no opening parenthesis", u"a1).txt", u"a1)(1).txt"},
    {"full-width parentheses", u"a（1）.txt", u"a（1）(1).txt"},
    {"full-width digit", u"a(１).txt", u"a(１)(1).txt"},
    {"only the last dot counts", u"archive.tar.gz", u"archive.tar(1).gz"},
    {"second of two dots", u"a..txt", u"a.(1).txt"},
    {"last character is never the dot", u"a.b.", u"a(1).b."},
    {"counter opens the name", u"(3).txt", u"(4).txt"},
    {"two-digit counter opens the name", u"(12).txt", u"(13).txt"},
    // Names whose positions in front of the dot run past the first character: those
    // positions match nothing, and a name without a dot after its first character takes its
    // counter at the end.
    {"no extension", u"abc", u"abc(1)"},
    {"no extension, counter", u"abc(1)", u"abc(2)"},
    {"no extension, two digits", u"abc(99)", u"abc(10)"},
    {"one character", u"a", u"a(1)"},
    {"dot as last character only", u"a.", u"a.(1)"},
    {"only dot is the first character", u".txt", u".txt(1)"},
    {"hidden name with counter", u".txt(4)", u".txt(5)"},
    {"parenthesis opens the name", u").txt", u")(1).txt"},
    {"digit and parenthesis open the name", u"5).txt", u"5)(1).txt"},
    {"two digits and parenthesis open the name", u"12).txt", u"12)(1).txt"},
    {"empty name", u"", u"(1)"},
};

TEST(NumberedName, FollowsTheNumberingRules) {
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(numberedName(row.colliding), row.numbered);
    }
}

// The collision loop ends only because every call changes the name; names built from the
// characters the rules look at cover every branch and every position before the first.
TEST(NumberedName, AlwaysChangesTheName) {
    const std::u16string alphabet = u"().0159a１（";
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::u16string name(std::uniform_int_distribution<std::size_t>(0, 8)(random), u'a');
        for (auto& character : name) {
            character = alphabet[std::uniform_int_distribution<std::size_t>(
                0, alphabet.size() - 1)(random)];
        }
        ASSERT_NE(numberedName(name), name) << round;
    }
}

}  // namespace
}  // namespace minamori
