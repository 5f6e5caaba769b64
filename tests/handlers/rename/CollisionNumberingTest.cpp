/*
 * Checks the search for a name that occurs twice in NewNames and the step that numbers it. The
 * form carries the data: CheckIndex says which name to look at, FindCollision answers in
 * CollisionFound and CollidingName, and NumberCollision takes CheckIndex and CollidingName to
 * write a new name. The search has two forms, a scan of the names and an answer from NameCounts,
 * and a long random run holds them to the same result. The tests reset the answer fields before
 * each search, so an old answer cannot pass for a new one.
 */
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/CollisionNumbering.h"
#include "rules/NameCounts.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;

// A form whose file list holds n files, so that FindCollision looks at NewNames(0..n).
Form1& formWithFiles(FormTestBed& bed, std::size_t n) {
    std::vector<std::u16string> files;
    for (std::size_t i = 0; i < n; ++i) {
        // The names run filea, fileb and so on, so they stay letters for up to 26 files.
        files.push_back(u"file" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    }
    return bed.open(files);
}

TEST(FindCollision, ReportsAnotherIndexHoldingTheSameName) {
    const struct {
        const char* label;
        std::vector<std::u16string> newNames;  // indices 0..n, the last one ""
        int checkIndex;
        bool found;
    } kCases[] = {
        {"a later untouched name", {u"x.txt", u"x.txt", u""}, 0, true},
        {"an earlier final name", {u"x.txt", u"x.txt", u""}, 1, true},
        {"never its own index", {u"x.txt", u"y.txt", u""}, 0, false},
        {"letter case differs", {u"X.txt", u"x.txt", u""}, 1, false},
        {"an empty name meets the entry one past the last", {u"", u"y.txt", u""}, 0, true},
        {"the only empty entry is its own", {u"a", u"b", u""}, 2, false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        // The last name in a row belongs to the entry one past the last file, hence one file fewer
        // than names.
        Form1& form = formWithFiles(bed, row.newNames.size() - 1);
        form.NewNames = row.newNames;
        form.CheckIndex = row.checkIndex;
        form.CollidingName = u"";
        form.CollisionFound = 0;

        FindCollision(form);

        EXPECT_EQ(form.CollisionFound, row.found ? 1 : 0);
        EXPECT_EQ(form.CollidingName,
                  row.found ? row.newNames[static_cast<std::size_t>(row.checkIndex)] : u"");
    }
}

// Counts of every index but the checked one must give the scan's answer at every point of a
// run in which names change one at a time, duplicates included.
TEST(FindCollision, AnswersFromTheCountsAsTheScanDoes) {
    FormTestBed bed;
    constexpr std::size_t kFiles = 12;
    Form1& form = formWithFiles(bed, kFiles);
    std::mt19937 random(7);
    // Six names for thirteen entries make duplicates certain at each step, and "a" beside "A"
    // keeps letter case in play.
    const std::u16string pool[] = {u"", u"a", u"b", u"a(1)", u"A", u"c.txt"};
    const auto pick = [&] {
        return pool[std::uniform_int_distribution<std::size_t>(0, 5)(random)];
    };
    // The counts keep views: every name counted lives here, unchanged, as long as they do.
    std::deque<std::u16string> held;
    // These pointers lead into held. A deque leaves its elements in place when one is appended,
    // where a growing vector could move them.
    std::vector<const std::u16string*> counted(kFiles + 1);
    const auto hold = [&](std::size_t index, std::u16string name) {
        // The copy has to come before the move in the next line, which empties name.
        form.NewNames[index] = name;
        counted[index] = &held.emplace_back(std::move(name));
    };
    for (std::size_t i = 0; i <= kFiles; ++i) {
        hold(i, i < kFiles ? pick() : u"");
    }
    NameCounts all;
    for (const auto* name : counted) {
        all.add(*name);
    }
    for (int step = 0; step < 2000; ++step) {
        const auto index = std::uniform_int_distribution<std::size_t>(0, kFiles - 1)(random);
        // The old name must leave the counts first, because hold points counted[index] at the new
        // one.
        all.remove(*counted[index]);
        hold(index, pick());
        all.add(*counted[index]);

        for (std::size_t checked = 0; checked <= kFiles; ++checked) {
            form.CheckIndex = static_cast<int>(checked);
            form.CollisionFound = 0;
            form.CollidingName.clear();
            FindCollision(form);
            const int scanFound = form.CollisionFound;
            const std::u16string scanName = form.CollidingName;
            form.CollisionFound = 0;
            form.CollidingName.clear();
            // The checked name is taken out for the search, or it would be found as its own
            // duplicate, and put back before the next index.
            all.remove(*counted[checked]);
            FindCollision(form, all);
            all.add(*counted[checked]);
            ASSERT_EQ(form.CollisionFound, scanFound) << "step " << step << ", index " << checked;
            ASSERT_EQ(form.CollidingName, scanName);
        }
    }
}

TEST(NumberCollision, WritesTheNumberedNameAtTheCheckedIndex) {
    FormTestBed bed;
    Form1& form = formWithFiles(bed, 2);
    form.NewNames = {u"a(9).txt", u"a(9).txt", u""};
    form.CheckIndex = 1;
    // FindCollision would leave this name for index 1, so the numbering is tested without a
    // search. The existing number is raised from 9 to 10, not followed by a second one.
    form.CollidingName = u"a(9).txt";

    NumberCollision(form);

    EXPECT_EQ(form.NewNames, (std::vector<std::u16string>{u"a(9).txt", u"a(10).txt", u""}));
}

}  // namespace
}  // namespace minamori
