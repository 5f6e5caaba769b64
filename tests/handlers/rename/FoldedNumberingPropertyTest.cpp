// The numbering on a volume that folds case, on random folders: each file gets the first name
// along its counter chain that no other file holds under folding (the earlier files' new names,
// the later files' current names, the other entries), as numbering one counter at a time with
// names compared under folding gives it; a name the rule leaves alone stays.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "form/Form1.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/HiddenName.h"
#include "platform/LetterCase.h"
#include "rules/AnywhereModeRule.h"
#include "rules/NumberedName.h"
#include "support/FormTestBed.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"

namespace minamori {
namespace {

using Names = std::vector<std::u16string>;

const std::u16string kPrefixes[] = {u"", u"x_", u"X_", u"x_", u"y", u"Y"};
const std::u16string kStems[] = {u"a", u"A", u"b", u"B", u"ab", u"aB", u"Ab", u"ÄÖ", u"äö"};
const std::u16string kCounters[] = {u"", u"", u"(1)", u"(2)", u"(10)"};
const std::u16string kExtensions[] = {u".txt", u".TXT", u".Txt", u""};
const std::u16string kSearchTexts[] = {u"x_", u"X_", u"y", u"a", u"A", u"(1)"};
const std::u16string kReplacements[] = {u"", u"b", u"B", u"A", u"(2)"};

constexpr std::size_t kMaxAttempts = 500;

template <typename T, std::size_t N>
const T& drawFrom(std::mt19937& random, const T (&pool)[N]) {
    return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Numbering one counter at a time under folding: others holds the folded names of every other
// index. The current name when it gives up (the limit, or a name that comes round again).
std::u16string numberedStepByStep(std::u16string name, const std::u16string& current,
                                  const std::multiset<std::u16string>& others) {
    std::unordered_set<std::u16string> tried;
    for (std::size_t attempts = 0; others.contains(foldedName(name)); ++attempts) {
        if (attempts == kMaxAttempts || !tried.insert(name).second) {
            return current;
        }
        name = numberedName(name);
    }
    return name;
}

Names expectedNames(const Names& items, const std::u16string& search,
                    const std::u16string& replacement) {
    Names finals = items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::u16string name = items[i];
        replaceFirstOccurrence(name, search, replacement);
        if (name.empty() || isHiddenFileName(name)) {
            name = items[i];
        }
        if (name == items[i]) {
            continue;  // left as it is
        }
        std::multiset<std::u16string> others;
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k != i) {
                others.insert(foldedName(finals[k]));  // done: new name; not yet: current
            }
        }
        finals[i] = numberedStepByStep(name, items[i], others);
    }
    return finals;
}

TEST(FoldedNumberingProperty, NumbersAsComparingUnderFoldingOneCounterAtATime) {
    int runsNumbering = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        testing::MemoryPlatform machine;
        machine.answerThatCaseFolds();
        machine.addVolume(u"/");
        machine.addFolder(u"/base");
        machine.addFolder(u"/f");
        // As a volume that folds case holds them: no two names equal under folding.
        std::set<std::u16string> folded;
        const int count = std::uniform_int_distribution<int>(1, 40)(random);
        for (int made = 0; made < count; ++made) {
            const std::u16string name = drawFrom(random, kPrefixes) + drawFrom(random, kStems) +
                                        drawFrom(random, kCounters) + drawFrom(random, kExtensions);
            if (folded.insert(foldedName(name)).second) {
                machine.putFile(u"/f", name);
            }
        }
        testing::RecordingMessages messages;
        Form1 form(machine, messages);
        form.BaseDir = u"/base/";
        form.File1.initialize(u"/f");
        ASSERT_TRUE(form.File1.heldFolder()->foldsLetterCase());
        const std::u16string& search = drawFrom(random, kSearchTexts);
        const std::u16string& replacement = drawFrom(random, kReplacements);
        testing::useAnywhereMode(form, search, replacement);
        onCommand1Click(form);

        const Names& items = form.File1.items();
        const Names expected = expectedNames(items, search, replacement);
        const Names provisional = testing::provisionalNames(form);
        ASSERT_EQ(provisional, expected);
        std::set<std::u16string> distinct;
        for (const std::u16string& name : provisional) {
            distinct.insert(foldedName(name));
        }
        EXPECT_EQ(distinct.size(), provisional.size());
        runsNumbering += std::ranges::any_of(form.numberedNames, [](bool b) { return b; }) ? 1 : 0;
    }
    EXPECT_GE(runsNumbering, 50);  // the draws reach the numbering
}

}  // namespace
}  // namespace minamori
