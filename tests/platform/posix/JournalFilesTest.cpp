// What the journal needs of the platform: every name of a folder as it is on disk, a file
// open for appending, and the rename whose case-only hop takes a name given beforehand.
#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/RenameByPath.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

// The lock lies in a folder of its own, so dir_ holds just what a test put there and its listing
// can be compared exactly.
class JournalFilesTest : public ::testing::Test {
protected:
    JournalFilesTest() : platform_(optionsWithLockIn(lockDir_)) {}

    static PosixPlatform::Options optionsWithLockIn(const TempDir& dir) {
        PosixPlatform::Options options;
        options.lockPath = dir.pathOf("lock");
        return options;
    }

    // Declared before platform_, as members are built in this order: the lock's path is taken from
    // lockDir_ while platform_ is constructed. In reverse, platform_ is gone before the folders
    // are.
    TempDir lockDir_;
    TempDir dir_;
    PosixPlatform platform_;
};

TEST_F(JournalFilesTest, ListAllNamesHoldsEveryEntryExactly) {
    dir_.createFile("a.txt");
    dir_.createFile("A.TXT");
    dir_.createFile(".minamori-hop-1");
    dir_.createFile("caf\xE9");
    dir_.createFolder("sub");
    // The target does not exist, so a listing that followed links would lose this entry.
    ASSERT_EQ(::symlink("nowhere", dir_.pathOf("dangling").c_str()), 0);

    std::vector<std::u16string> names = platform_.listAllNames(dir_.path16());
    // No order is expected of the listing. Sorted by UTF-16 unit, the dot comes first, then
    // capitals, then small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u".minamori-hop-1", u"A.TXT", u"a.txt",
                                                  decodeFileName("caf\xE9"), u"dangling", u"sub"}));
    expectPlatformError(ErrorCode::PathNotFound,
                        [&] { platform_.listAllNames(dir_.path16Of("missing")); });
}

TEST_F(JournalFilesTest, AppendsGoToTheEndOfTheFile) {
    dir_.createFile("journal.txt", "head\r\n");
    {
        // The inner block closes the file before the last reading, so that one sees the state
        // after sync and close.
        const auto file = platform_.openForAppending(dir_.path16Of("journal.txt"));
        file->append("one\r\n");
        // Reaches the system at once, before any sync or close.
        EXPECT_EQ(dir_.readFile("journal.txt"), "head\r\none\r\n");
        file->append("two\r\n");
        file->sync();
    }
    EXPECT_EQ(dir_.readFile("journal.txt"), "head\r\none\r\ntwo\r\n");
}

TEST_F(JournalFilesTest, AppendingNeedsAnExistingPlainFile) {
    expectPlatformError(ErrorCode::FileNotFound,
                        [&] { platform_.openForAppending(dir_.path16Of("missing.txt")); });
    // A link planted under the journal's name is not followed.
    dir_.createFile("elsewhere.txt", "keep");
    ASSERT_EQ(::symlink(dir_.pathOf("elsewhere.txt").c_str(), dir_.pathOf("link.txt").c_str()), 0);
    // Any PlatformError will do here; the code is left open, unlike for the missing file above.
    EXPECT_THROW(platform_.openForAppending(dir_.path16Of("link.txt")), PlatformError);
    EXPECT_EQ(dir_.readFile("elsewhere.txt"), "keep");
}

TEST_F(JournalFilesTest, RenameViaAHopNameRenamesAndRefusesAHopThatIsNoPlainName) {
    dir_.createFile("a.txt", "content");
    testing::renameByPath(platform_, dir_.path16(), u"a.txt", u"b.txt", u".hop");
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"b.txt"});
    expectPlatformError(ErrorCode::PathFileAccessError, [&] {
        testing::renameByPath(platform_, dir_.path16(), u"b.txt", u"c.txt", u"../hop");
    });
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"b.txt"});
}

}  // namespace
}  // namespace minamori
