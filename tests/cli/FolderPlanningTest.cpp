#include <cstddef>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/FolderPlanning.h"
#include "cli/FolderWalk.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::TempDir;

// Six folders of a tree, each with a file of its own to rename and one clash to number.
class FolderPlanningTest : public ::testing::Test {
protected:
    FolderPlanningTest() : platform_(tmp_.platformOptions()) {
        for (const char* folder : {"a", "b", "c", "d", "e", "f"}) {
            tmp_.createFolder(std::string("top/") + folder);
            tmp_.createFiles({std::string("top/") + folder + "/x.txt",
                              std::string("top/") + folder + "/【A】x.txt",
                              std::string("top/") + folder + "/【A】" + folder + ".txt"});
        }
        entries_ = {u"【A】"};
        rule_.entries = entries_;
        rule_.firstEntryIsEmpty = false;
    }

    std::vector<PlannedFolder> plan(unsigned threads, const std::function<bool()>& stop = {}) {
        std::ostringstream terminal;
        TerminalProgress progress(terminal, false, stop);
        return planFolders(platform_, rule_, walk().folders, tmp_.path16Of("top") + u"/", progress,
                           stop, threads);
    }
    FolderWalk walk() { return walkFolders(platform_, {tmp_.path16Of("top")}, true); }

    TempDir tmp_;
    PosixPlatform platform_;
    std::vector<std::u16string> entries_;
    NamingRule rule_;
};

// Planned at once, the folders come out in the walk's order with the plans one thread makes,
// and a folder that cannot be read is in its place with its error.
TEST_F(FolderPlanningTest, FoldersPlannedAtOnceAreThoseOfOneThreadInTheirOrder) {
    const std::vector<PlannedFolder> one = plan(1);
    ASSERT_EQ(one.size(), 7U);  // top and its six folders
    for (const unsigned threads : {2U, 4U, 8U}) {
        SCOPED_TRACE(threads);
        const std::vector<PlannedFolder> many = plan(threads);
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k) {
            EXPECT_EQ(many[k].plan.folder, one[k].plan.folder);
            EXPECT_EQ(many[k].plan.changes, one[k].plan.changes);
            EXPECT_EQ(many[k].plan.refusals, one[k].plan.refusals);
            EXPECT_FALSE(many[k].error.has_value());
        }
    }
    EXPECT_EQ(one[2].plan.changes,
              (std::vector<RenamePair>{{u"【A】b.txt", u"b.txt"}, {u"【A】x.txt", u"x(1).txt"}}));

    // A folder that cannot be read when it is planned (taken away since the walk).
    class Unreadable : public PosixPlatform {
    public:
        using PosixPlatform::PosixPlatform;
        std::optional<std::vector<std::u16string>> listFolderInSteps(
            const std::u16string& folder, const std::function<bool(std::size_t)>& steps,
            std::vector<std::u16string>* subfolders,
            std::vector<std::u16string>& unlisted) override {
            if (folder.ends_with(u"/c")) {
                throw PlatformError(ErrorCode::PathFileAccessError, folder, "denied");
            }
            return PosixPlatform::listFolderInSteps(folder, steps, subfolders, unlisted);
        }
    } unreadable(tmp_.platformOptions());
    std::ostringstream terminal;
    TerminalProgress progress(terminal, false, {});
    const std::vector<PlannedFolder> many = planFolders(
        unreadable, rule_, walk().folders, tmp_.path16Of("top") + u"/", progress, {}, 4);
    ASSERT_TRUE(many[3].error.has_value());
    EXPECT_EQ(many[3].error->path(), tmp_.path16Of("top/c"));
    EXPECT_FALSE(many[4].error.has_value());
    EXPECT_EQ(many[4].plan.changes, one[4].plan.changes);
}

// A stop before the planning leaves every folder cancelled, however many threads plan them:
// the command then renames none of them.
TEST_F(FolderPlanningTest, AStopLeavesTheFoldersNotPlannedCancelled) {
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        const std::vector<PlannedFolder> planned = plan(threads, [] { return true; });
        ASSERT_EQ(planned.size(), 7U);
        for (const PlannedFolder& folder : planned) {
            EXPECT_TRUE(folder.plan.cancelled);
            EXPECT_FALSE(folder.plan.folder.empty());
        }
    }
}

}  // namespace
}  // namespace minamori::cli
