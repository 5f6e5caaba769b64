#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/NameCounts.h"
#include "rules/NumberingChains.h"

namespace minamori {
namespace {

std::u16string counted(int counter) {
    std::u16string name = u"a";
    if (counter > 0) {
        name += u'(';
        for (const char digit : std::to_string(counter)) {
            name.push_back(static_cast<char16_t>(digit));
        }
        name += u')';
    }
    return name + u".txt";
}

// Names of the chain of "a.txt" with a role each; the rest of the chain is free.
struct Chain {
    NameCounts names;
    NumberingChains chains{names};

    NameCounts::Id id(int counter) { return names.idOfCopied(counted(counter), hashOf(counter)); }
    static std::size_t hashOf(int counter) { return NameCounts::hashOf(counted(counter)); }

    std::optional<std::u16string> firstFreeFrom(int counter, std::uint32_t maxSteps) {
        const auto found = chains.firstFreeName(id(counter), maxSteps);
        if (!found) {
            return std::nullopt;
        }
        return std::u16string(names.text(*found));
    }
};

// The walk, and the walks after it that jump along what it learnt, land where numbering one
// counter at a time lands, and give up exactly past the attempt limit: a(1) ... a(k) lie k
// numberings on from a.txt.
TEST(NumberingChains, FindsTheFirstFreeNameAsCountingUpOneByOneDoes) {
    const struct {
        const char* label;
        std::vector<int> final;    // counters held for good
        std::vector<int> current;  // counters held by files not done yet
        std::uint32_t maxSteps;
        std::optional<int> found;  // from a.txt
    } kCases[] = {
        {"free at once", {}, {}, 0, 0},
        {"the next counter", {0}, {}, 5, 1},
        {"past final names", {0, 1, 2, 3}, {}, 5, 4},
        {"past a current name", {0}, {1}, 5, 2},
        {"final and current names mixed", {0, 2, 3}, {1, 4}, 10, 5},
        {"exactly at the limit", {0, 1, 2, 3}, {}, 4, 4},
        {"one past the limit", {0, 1, 2, 3}, {}, 3, std::nullopt},
        {"one past the limit through a current name", {0, 1}, {2, 3}, 3, std::nullopt},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        Chain chain;
        for (const int counter : row.final) {
            chain.chains.addFinal(chain.id(counter));
        }
        for (const int counter : row.current) {
            chain.names.add(chain.id(counter));
        }
        const std::optional<std::u16string> expected =
            row.found ? std::optional(counted(*row.found)) : std::nullopt;
        for (int walk = 1; walk <= 2; ++walk) {
            SCOPED_TRACE("walk " + std::to_string(walk));
            EXPECT_EQ(chain.firstFreeFrom(0, row.maxSteps), expected);
        }
    }
}

// A current name that its file gives up is free again for the next walk, though the walks
// before jumped past it; once final, the walks jump past it too.
TEST(NumberingChains, StopsAtANameItsFileGaveUpAndJumpsPastItOnceFinal) {
    Chain chain;
    chain.chains.addFinal(chain.id(0));
    chain.names.add(chain.id(1));
    chain.chains.addFinal(chain.id(2));
    ASSERT_EQ(chain.firstFreeFrom(0, 500), counted(3));
    chain.chains.addFinal(chain.id(3));
    ASSERT_EQ(chain.firstFreeFrom(0, 500), counted(4));

    chain.names.remove(chain.id(1));
    EXPECT_EQ(chain.firstFreeFrom(0, 500), counted(1));
    chain.chains.addFinal(chain.id(1));
    EXPECT_EQ(chain.firstFreeFrom(0, 500), counted(4));
    EXPECT_EQ(chain.firstFreeFrom(2, 500), counted(4));
}

// Counting up from (99) gives (10): with (10) to (99) all taken the chain comes round for
// ever, and the walk gives up instead of running on; one of them freed is found from anywhere
// on the round.
TEST(NumberingChains, GivesUpOnAChainThatComesRoundWithEveryNameTaken) {
    Chain chain;
    for (int counter = 10; counter <= 99; ++counter) {
        if (counter == 37) {
            chain.names.add(chain.id(counter));
        } else {
            chain.chains.addFinal(chain.id(counter));
        }
    }
    EXPECT_EQ(chain.firstFreeFrom(50, 500), std::nullopt);
    EXPECT_EQ(chain.firstFreeFrom(10, 500), std::nullopt);

    chain.names.remove(chain.id(37));
    EXPECT_EQ(chain.firstFreeFrom(50, 500), counted(37));
    EXPECT_EQ(chain.firstFreeFrom(38, 500), counted(37));
    EXPECT_EQ(chain.firstFreeFrom(36, 500), counted(37));

    chain.chains.addFinal(chain.id(37));
    EXPECT_EQ(chain.firstFreeFrom(50, 500), std::nullopt);
}

// Over counts that fold case, a name held in other letter case is taken, and the free name
// found keeps the spelling of the name numbered.
TEST(NumberingChains, OverFoldedCountsANameInOtherCaseIsTaken) {
    NameCounts names;
    names.foldLetterCase();
    NumberingChains chains(names);
    const auto id = [&](std::u16string_view name) {
        return names.idOfCopied(std::u16string(name), NameCounts::hashOf(name));
    };
    chains.addFinal(id(u"abc.txt"));
    chains.addFinal(id(u"abc(1).TXT"));
    const auto found = chains.firstFreeName(id(u"ABC.txt"), 10);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(names.text(*found), u"ABC(2).txt");
}

}  // namespace
}  // namespace minamori
