#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Path.h"
#include "platform/posix/PosixPlatform.h"
#include "renaming/FolderPlan.h"
#include "renaming/JobRename.h"
#include "renaming/JobUndo.h"
#include "renaming/NamingRule.h"
#include "rules/WorkProgress.h"
#include "support/TempDir.h"

// A folder planned, renamed and undone through the use cases alone, on the real disk: what the
// command line does without a window form.
namespace minamori {
namespace {

using Pairs = std::vector<RenamePair>;

class FolderJob : public ::testing::Test {
protected:
    FolderJob() : platform_(temp_.platformOptions()) {
        temp_.createFolder("lists");
        entries_ = {u"【A】"};
        rule_.entries = entries_;
        rule_.firstEntryIsEmpty = false;
    }

    FolderIdentity identityOf(std::string_view folder) {
        return platform_.holdFolder(temp_.path16Of(folder))->identity();
    }
    FolderPlan plan(std::string_view folder) {
        return planFolder(platform_, rule_, temp_.path16Of(folder), identityOf(folder), workDir(),
                          progress_);
    }
    std::u16string workDir() const { return withTrailingSlash(temp_.path16Of("lists")); }

    testing::TempDir temp_;
    PosixPlatform platform_;
    std::vector<std::u16string> entries_;
    NamingRule rule_;
    NoProgress progress_;
};

// The new names are the window's: a clash is numbered, a name the rule empties is kept, and
// nothing on disk changes before the commit.
TEST_F(FolderJob, APlanNumbersClashesKeepsUnusableNamesAndTouchesNothing) {
    temp_.createFolder("f");
    temp_.createFiles({"f/【A】x.txt", "f/x.txt", "f/【A】"});

    const FolderPlan planned = plan("f");

    EXPECT_FALSE(planned.folderLeft);
    EXPECT_EQ(planned.changes, (Pairs{{u"【A】x.txt", u"x(1).txt"}}));
    EXPECT_NE(planned.held, nullptr) << "the commit renames the changes";
    ASSERT_EQ(planned.refusals.size(), 1U);
    EXPECT_EQ(planned.refusals.front().from, u"【A】");
    EXPECT_EQ(planned.refusals.front().kind, FileRefusal::Kind::Kept);
    EXPECT_TRUE(temp_.exists("f/【A】x.txt"));
}

// The folder read must be the one the caller found: another folder under its path (a link or
// a folder put in its place) is left alone.
TEST_F(FolderJob, AFolderThatIsNotTheOneExpectedIsLeft) {
    temp_.createFolder("f");
    temp_.createFolder("g");
    temp_.createFile("g/【A】x.txt");

    const FolderPlan planned =
        planFolder(platform_, rule_, temp_.path16Of("g"), identityOf("f"), workDir(), progress_);

    EXPECT_TRUE(planned.folderLeft);
    EXPECT_TRUE(planned.folderReplaced);
    EXPECT_EQ(planned.held, nullptr);
}

// In the folder of the lists, the program's own files keep their names whatever the rule.
TEST_F(FolderJob, TheListsFolderKeepsTheProgramsOwnFiles) {
    rule_.anywhereMode = true;
    rule_.searchText = u"sakujo";
    rule_.replacement = u"x";
    temp_.createFiles({"lists/sakujo01.txt", "lists/sakujo-memo.txt"});

    const FolderPlan planned = plan("lists");

    EXPECT_EQ(planned.changes, (Pairs{{u"sakujo-memo.txt", u"x-memo.txt"}}));
}

// A job of two folders is one journal: undone from its second folder, both get their names
// back, and the confirmation counts both.
TEST_F(FolderJob, AJobOfTwoFoldersIsUndoneFromEitherAsAWhole) {
    temp_.createFolder("one");
    temp_.createFolder("two");
    temp_.createFiles({"one/【A】a.txt", "two/【A】b.txt", "two/【A】c.txt"});
    std::vector<FolderPlan> plans;
    plans.push_back(plan("one"));
    plans.push_back(plan("two"));

    const JobRenamed job = renameJob(platform_, workDir(), std::move(plans), progress_, 2);

    ASSERT_EQ(job.folders.size(), 2U);
    EXPECT_EQ(job.folders[0].renamed, (Pairs{{u"【A】a.txt", u"a.txt"}}));
    EXPECT_EQ(job.folders[1].renamed.size(), 2U);
    EXPECT_TRUE(job.notices.empty());
    EXPECT_FALSE(job.report.has_value());
    EXPECT_TRUE(temp_.exists("one/a.txt"));
    EXPECT_TRUE(temp_.exists("two/c.txt"));

    std::vector<std::pair<std::size_t, std::size_t>> asked;
    const UndoOutcome undone = undoLastJob(
        platform_, workDir(), identityOf("two"),
        [&asked](std::size_t files, std::size_t folders) {
            asked.emplace_back(files, folders);
            return true;
        },
        progress_);

    EXPECT_EQ(undone.verdict, UndoOutcome::Verdict::Done);
    EXPECT_EQ(asked, (std::vector<std::pair<std::size_t, std::size_t>>{{3, 2}}));
    EXPECT_EQ(undone.restored.size(), 3U);
    EXPECT_EQ(undone.restoredIn.size(), 3U);
    EXPECT_TRUE(temp_.exists("one/【A】a.txt"));
    EXPECT_TRUE(temp_.exists("two/【A】b.txt"));
    EXPECT_TRUE(temp_.exists("two/【A】c.txt"));
    EXPECT_EQ(undoLastJob(
                  platform_, workDir(), identityOf("one"),
                  [](std::size_t, std::size_t) { return true; }, progress_)
                  .verdict,
              UndoOutcome::Verdict::NothingToUndo);
}

}  // namespace
}  // namespace minamori
