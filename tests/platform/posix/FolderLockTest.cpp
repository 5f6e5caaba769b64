#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/posix/FolderLock.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::TempDir;

// An instance with a runtime folder (and so a per-user lock) of its own, as a copy started
// from another login session has.
std::unique_ptr<PosixPlatform> instanceWithOwnRuntimeFolder(const TempDir& dir,
                                                            const std::string& name) {
    PosixPlatform::Options options;
    options.lockPath = dir.pathOf(name + ".lock");
    auto platform = std::make_unique<PosixPlatform>(options);
    EXPECT_FALSE(platform->anotherInstanceRunning());  // each holds its own per-user lock
    return platform;
}

// Two copies with different runtime folders meet at the working directory's lock, however
// each names the folder; the lock lasts as long as its holder and keeps no other folder.
TEST(FolderLockTest, ASecondCopyInTheSameFolderFindsTheFirstWhateverItsRuntimeFolder) {
    TempDir dir;
    dir.createFolder("work");
    dir.createFolder("elsewhere");
    std::filesystem::create_directory_symlink(dir.pathOf("work"), dir.pathOf("link"));
    const std::u16string work = dir.path16Of("work");

    auto first = instanceWithOwnRuntimeFolder(dir, "desktop");
    EXPECT_FALSE(first->anotherInstanceUsesFolder(work));
    EXPECT_FALSE(first->anotherInstanceUsesFolder(work));  // the holder is no other instance

    const struct {
        const char* name;
        std::u16string folder;
        bool held;
    } kCases[] = {
        {"the same path", work, true},
        {"through a link", dir.path16Of("link"), true},
        {"with a trailing slash", work + u"/", true},
        {"another folder", dir.path16Of("elsewhere"), false},
        {"a folder that does not exist", dir.path16Of("gone"), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto second = instanceWithOwnRuntimeFolder(dir, "ssh");
        EXPECT_EQ(second->anotherInstanceUsesFolder(c.folder), c.held);
    }

    first.reset();
    auto third = instanceWithOwnRuntimeFolder(dir, "ssh");
    EXPECT_FALSE(third->anotherInstanceUsesFolder(work));
    auto fourth = instanceWithOwnRuntimeFolder(dir, "desktop");
    EXPECT_TRUE(fourth->anotherInstanceUsesFolder(work));
}

// A running copy's sweep holds a folder's lock for a moment to learn whether anyone works
// there. A copy starting in that folder meanwhile waits for the moment to pass and starts: the
// test turns no real start away. A lock that stays held is another copy.
TEST(FolderLockTest, AStartWaitsOutAMomentaryTestOfTheFolder) {
    TempDir dir;
    dir.createFolder("work");
    const std::string work = dir.pathOf("work");
    const int sweep = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sweep, 0);
    ASSERT_EQ(::flock(sweep, LOCK_EX | LOCK_NB), 0);

    FileDescriptor held;
    int waits = 0;
    EXPECT_EQ(lockFolder(work, held,
                         [&] {
                             ++waits;
                             ::close(sweep);  // the sweep's test is over
                             return true;
                         }),
              FolderLockResult::Taken);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(held.isOpen());

    FileDescriptor second;
    EXPECT_EQ(lockFolder(work, second, briefRetries()), FolderLockResult::HeldElsewhere);
    EXPECT_FALSE(second.isOpen());
}

// Nothing is created in the folder, so one that cannot be written to is locked all the same.
TEST(FolderLockTest, AFolderThatCannotBeWrittenToIsLockedAndKeepsItsContent) {
    TempDir dir;
    dir.createFolder("work");
    ASSERT_EQ(::chmod(dir.pathOf("work").c_str(), 0500), 0);
    const std::u16string work = dir.path16Of("work");

    auto first = instanceWithOwnRuntimeFolder(dir, "desktop");
    EXPECT_FALSE(first->anotherInstanceUsesFolder(work));
    auto second = instanceWithOwnRuntimeFolder(dir, "ssh");
    EXPECT_TRUE(second->anotherInstanceUsesFolder(work));

    EXPECT_TRUE(std::filesystem::is_empty(dir.pathOf("work")));
    ::chmod(dir.pathOf("work").c_str(), 0700);
}

}  // namespace
}  // namespace minamori
