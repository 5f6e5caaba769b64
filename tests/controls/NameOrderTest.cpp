#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "controls/NameOrder.h"

namespace minamori {
namespace {

TEST(NameOrderTest, IgnoresCaseFirstThenBreaksTiesByCodeUnits) {
    const struct {
        const char* name;
        std::u16string a;
        std::u16string b;
    } kAscending[] = {
        {"caseIgnored", u"apple", u"Banana"},
        {"caseIgnoredOtherWay", u"Apple", u"banana"},
        {"prefixFirst", u"ab", u"ABC"},
        {"tieUpperFirst", u"ABC", u"abc"},
        {"tieDecidedAtFirstDifference", u"aBc", u"abC"},
        {"fullWidthCaseIgnored", u"ａ", u"Ｂ"},
        {"fullWidthTie", u"Ａ", u"ａ"},
        // "A" (U+0041) would come before "_" (U+005F) if it were not folded to "a" first.
        {"foldedBeforeComparing", u"_", u"A"},
    };
    for (const auto& c : kAscending) {
        EXPECT_TRUE(fileNameLess(c.a, c.b)) << c.name;
        EXPECT_FALSE(fileNameLess(c.b, c.a)) << c.name;
    }
    EXPECT_FALSE(fileNameLess(u"same", u"same"));
}

TEST(NameOrderTest, SortIsATotalOrder) {
    std::vector<std::u16string> names = {u"b.txt",  u"A.txt",  u"a.txt", u"B.txt", u"a",
                                         u"ａ.txt", u"Ａ.txt", u"_x",    u"10",    u"1"};
    sortFileNames(names);
    const std::vector<std::u16string> expected = {
        u"1", u"10", u"_x", u"a", u"A.txt", u"a.txt", u"B.txt", u"b.txt", u"Ａ.txt", u"ａ.txt"};
    EXPECT_EQ(names, expected);
    // Every two different names are ordered one way exactly.
    for (const auto& x : names) {
        for (const auto& y : names) {
            EXPECT_EQ(fileNameLess(x, y) + fileNameLess(y, x), x == y ? 0 : 1);
        }
    }
}

// The sort compares names a window of units at a time; it must give the order of
// fileNameLess itself, also for names that agree, folded, past the first windows, that end
// inside or right at the edge of a window, or that differ only in case.
TEST(NameOrderTest, SortGivesTheOrderOfTheComparison) {
    std::mt19937 random(20261220);
    const std::u16string kUnits = u"aAbB_1.ａＡ【】";
    const std::u16string kPrefixes[] = {u"", u"IMG_2024", u"long common prefix of names ",
                                        u"exactly 16 units", u"ＡＢＣ１２３あいうえおかきくけこ"};
    std::vector<std::u16string> names;
    for (int i = 0; i < 3000; ++i) {
        std::u16string name = kPrefixes[random() % std::size(kPrefixes)];
        const std::size_t length = random() % 40;
        for (std::size_t u = 0; u < length; ++u) {
            name += kUnits[random() % kUnits.size()];
        }
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    std::vector<std::u16string> expected = names;
    std::sort(expected.begin(), expected.end(), fileNameLess);
    sortFileNames(names);
    EXPECT_EQ(names, expected);
}

TEST(NameOrderTest, ShownNamesLeaveOutHiddenOnesAndSortTheRest) {
    EXPECT_EQ(shownNames({u"b", u".", u"..", u".hidden", u"A", u"x.", u"..a", u"a"}),
              (std::vector<std::u16string>{u"A", u"a", u"b", u"x."}));
    EXPECT_EQ(shownNames({}), std::vector<std::u16string>{});
    EXPECT_FALSE(isHiddenName(u""));
    EXPECT_FALSE(isHiddenName(u"a.b"));
    EXPECT_TRUE(isHiddenName(u".a"));
}

}  // namespace
}  // namespace minamori
