#include <deque>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "rules/NameCounts.h"

namespace minamori {
namespace {

// The caller hands in the hash, so texts can be made to share one: a look-up must then tell
// them apart by their text, in the run of slots they crowd into, across the table's end and
// through every growth of the table. A plain map says what the counts must be.
TEST(NameCounts, AgreesWithAPlainMapWhenTextsShareHashes) {
    const std::size_t kHashes[] = {0, 1, 15, 31, ~std::size_t{0}, 0xFFFF'FFFF'0000'0000U};
    std::mt19937 random(3);
    NameCounts counts;
    std::map<std::u16string, int> expected;
    std::map<std::u16string, NameCounts::Id> ids;
    std::deque<std::u16string> held;  // the counts keep views
    for (int step = 0; step < 3000; ++step) {
        const int number = std::uniform_int_distribution<int>(0, 400)(random);
        const std::u16string text = u"n" + std::u16string(static_cast<std::size_t>(number), u'x');
        const std::size_t hash = kHashes[static_cast<std::size_t>(number) % std::size(kHashes)];
        const NameCounts::Id id =
            ids.count(text) > 0 ? ids[text] : counts.idOf(held.emplace_back(text), hash);
        ASSERT_EQ(counts.text(id), text);
        ASSERT_EQ(counts.find(text, hash), id);
        if (ids.count(text) == 0) {
            ASSERT_EQ(id, ids.size()) << "ids are given in the order the texts came";
            ids[text] = id;
        }
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
            counts.remove(id);
            expected[text] = std::max(0, expected[text] - 1);
        } else {
            counts.add(id);
            ++expected[text];
        }
    }
    ASSERT_EQ(counts.size(), ids.size());
    for (const auto& [text, count] : expected) {
        const std::size_t hash = kHashes[(text.size() - 1) % std::size(kHashes)];
        EXPECT_EQ(counts.count(counts.find(text, hash)), count);
    }
    EXPECT_EQ(counts.find(u"never added", kHashes[0]), NameCounts::kUnknown);
}

TEST(NameCounts, KeepsItsOwnCopyOfACopiedText) {
    NameCounts counts;
    std::u16string text = u"a(1).txt";
    const NameCounts::Id id = counts.idOfCopied(text, NameCounts::hashOf(text));
    text = u"changed afterwards";

    EXPECT_EQ(counts.text(id), u"a(1).txt");
    EXPECT_EQ(counts.idOf(u"a(1).txt", NameCounts::hashOf(u"a(1).txt")), id);
    EXPECT_EQ(counts.count(u"a(1).txt"), 0);
}

// On a volume that folds case, names equal under folding share one count; their texts and ids
// stay apart, and each gives up only what it added.
TEST(NameCounts, FoldingCountsNamesEqualUnderFoldingAsOne) {
    NameCounts exact;
    NameCounts folding;
    folding.foldLetterCase();
    for (NameCounts* counts : {&exact, &folding}) {
        counts->add(u"Mix.txt");
        counts->add(u"Ｆｕｌｌ.txt");
    }
    const struct {
        const char16_t* name;
        int exact;
        int folding;
    } kCases[] = {
        {u"Mix.txt", 1, 1},    {u"MIX.txt", 0, 1},      {u"mix.TXT", 0, 1},
        {u"Mix(1).txt", 0, 0}, {u"ｆｕｌｌ.TXT", 0, 1}, {u"Full.txt", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)));
        EXPECT_EQ(exact.count(c.name), c.exact);
        EXPECT_EQ(folding.count(c.name), c.folding);
    }
    const NameCounts::Id upper = folding.idOf(u"MIX.txt", NameCounts::hashOf(u"MIX.txt"));
    EXPECT_EQ(folding.text(upper), u"MIX.txt");
    EXPECT_EQ(folding.count(upper), 1);
    folding.remove(upper);  // MIX.txt itself was never added
    EXPECT_EQ(folding.count(u"mix.txt"), 1);
    folding.remove(u"Mix.txt");
    EXPECT_EQ(folding.count(upper), 0);
}

}  // namespace
}  // namespace minamori
