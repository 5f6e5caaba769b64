#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renaming/NamingRule.h"
#include "renaming/PlannedNames.h"
#include "renaming/RenamePlan.h"
#include "rules/NumberedName.h"
#include "rules/WorkProgress.h"

namespace minamori {
namespace {

using Names = std::vector<std::u16string>;

// A progress that stops the work at its first step, or never.
class Progress : public WorkProgress {
public:
    explicit Progress(bool stop = false) : stop_(stop) {}
    void begin(WorkKind /*kind*/, std::size_t /*total*/) override {}
    bool advance(std::size_t /*done*/) override { return stop_; }
    void end() override {}

private:
    bool stop_;
};

PlannedNames plan(const Names& names, const FolderFacts& folder, bool stop = false) {
    NamingRule rule;
    rule.anywhereMode = true;
    rule.searchText = u"x-";
    rule.replacement = u"";
    Progress progress(stop);
    ProgressScope scope(progress, WorkKind::ProvisionalRename, names.size());
    PlannedNames planned;
    planned.names = {u"stale", u"stale"};  // the storage of an earlier run
    planNewNames(rule, names, folder, scope, planned);
    return planned;
}

// The names come from the rule and the names alone: a clash with a later file's name or with a
// name the folder holds beside the files is numbered, and unusable names and, where the
// program keeps its files, its own files keep their names.
TEST(PlannedNames, AreNumberedAndKeptFromTheNamesAndTheFolderFacts) {
    const Names names = {u"x-a.txt", u"x-b.txt", u"a.txt", u".x-c", u"x-", u"x-sakujo01.txt"};
    const Names unlisted = {u"b.txt"};
    for (const bool ownFiles : {false, true}) {
        SCOPED_TRACE(ownFiles);
        const PlannedNames planned =
            plan(names, {.unlistedNames = unlisted, .holdsOwnFiles = ownFiles});
        const std::u16string lastName = ownFiles ? u"x-sakujo01.txt" : u"sakujo01.txt";
        EXPECT_EQ(planned.names, (Names{numberedName(u"a.txt"), numberedName(u"b.txt"), u"a.txt",
                                        u".x-c", u"x-", lastName, u""}));
        EXPECT_EQ(planned.numbered, (std::vector<bool>{true, true, false, false, false, false}));
        std::vector<KeptFile> kept = {{3, KeptReason::HiddenName}, {4, KeptReason::EmptyName}};
        if (ownFiles) {
            kept.push_back({5, KeptReason::OwnFile});
        }
        EXPECT_EQ(planned.kept, kept);
        EXPECT_TRUE(planned.rewritten);
        EXPECT_FALSE(planned.numberingGaveUp);
        EXPECT_FALSE(planned.cancelled);
        ASSERT_TRUE(planned.lastCheck.has_value());
        EXPECT_EQ(planned.lastCheck->index, names.size() - 1);
    }
}

TEST(PlannedNames, AStoppedRunSaysSo) {
    Names distinct;
    for (std::size_t i = 0; i < 300; ++i) {
        distinct.push_back(u"x-" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    EXPECT_TRUE(plan(distinct, {}, /*stop=*/true).cancelled);
    EXPECT_FALSE(plan(distinct, {}).cancelled);
}

// The commit's pairs and refusals are by name, in the files' order; one refused target
// renames nothing. Taking the names plans the same as copying them.
TEST(RenamePlan, PairsAndRefusalsAreByName) {
    const Names current = {u"a", u"b", u"c"};
    const RenamePlan ready = planRenames(current, Names{u"z", u"b", u"a"});
    EXPECT_EQ(ready.pairs, (std::vector<RenamePair>{{u"a", u"z"}, {u"c", u"a"}}));
    EXPECT_TRUE(ready.renamable());
    EXPECT_EQ(planRenames(Names(current), Names{u"z", u"b", u"a"}).pairs, ready.pairs);

    const RenamePlan refused = planRenames(current, Names{u"z", u"b/c"});
    EXPECT_FALSE(refused.renamable());
    EXPECT_EQ(refused.pairs, (std::vector<RenamePair>{{u"a", u"z"}, {u"b", u"b/c"}, {u"c", u""}}));
    EXPECT_EQ(planRenames(Names(current), Names{u"z", u"b/c"}).pairs, refused.pairs);
    EXPECT_EQ(refused.refused,
              (std::vector<RefusedTarget>{{u"b", u"b/c", TargetRefusal::HoldsSlash},
                                          {u"c", u"", TargetRefusal::Empty}}));
}

}  // namespace
}  // namespace minamori
