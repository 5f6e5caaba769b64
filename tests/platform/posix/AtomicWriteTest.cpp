#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// Lets writes beyond a few bytes fail with EFBIG for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

class AtomicWriteTest : public ::testing::Test {
protected:
    AtomicWriteTest() { options_.lockPath = lockDir_.pathOf("lock"); }

    TempDir lockDir_;
    TempDir dir_;
    PosixPlatform::Options options_;
};

TEST_F(AtomicWriteTest, CreatesANewFileWithTheUmasksMode) {
    const mode_t previousMask = ::umask(027);
    PosixPlatform platform(options_);
    const std::string content("x\0y\r\n", 5);
    platform.writeFileAtomically(dir_.path16Of("new.txt"), content);
    ::umask(previousMask);
    EXPECT_EQ(dir_.readFile("new.txt"), content);
    EXPECT_EQ(modeOf(dir_.pathOf("new.txt")), 0640u);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"new.txt"});
}

TEST_F(AtomicWriteTest, ReplacesTheContentAndKeepsTheMode) {
    dir_.createFile("list.txt", "old content that is longer");
    ::chmod(dir_.pathOf("list.txt").c_str(), 0604);
    PosixPlatform platform(options_);
    platform.writeFileAtomically(dir_.path16Of("list.txt"), "new");
    EXPECT_EQ(dir_.readFile("list.txt"), "new");
    EXPECT_EQ(modeOf(dir_.pathOf("list.txt")), 0604u);
    platform.writeFileAtomically(dir_.path16Of("list.txt"), "");
    EXPECT_EQ(dir_.readFile("list.txt"), "");
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"list.txt"});
}

TEST_F(AtomicWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "old\r\n\x82\xA0\r\n";
    dir_.createFile("list.txt", old);
    PosixPlatform platform(options_);
    {
        const FileSizeLimit limit(4);
        expectPlatformError(ErrorCode::PathFileAccessError, [&] {
            platform.writeFileAtomically(dir_.path16Of("list.txt"), std::string(100, 'n'));
        });
    }
    EXPECT_EQ(dir_.readFile("list.txt"), old);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"list.txt"});
}

TEST_F(AtomicWriteTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    dir_.createFolder("target");
    dir_.createFile("target/inside", "kept");
    PosixPlatform platform(options_);
    expectPlatformError(ErrorCode::PathFileAccessError,
                        [&] { platform.writeFileAtomically(dir_.path16Of("target"), "bytes"); });
    EXPECT_EQ(dir_.readFile("target/inside"), "kept");
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"target"});
}

TEST_F(AtomicWriteTest, AMissingFolderIsAPathNotFound) {
    PosixPlatform platform(options_);
    expectPlatformError(ErrorCode::PathNotFound, [&] {
        platform.writeFileAtomically(dir_.path16Of("missing/list.txt"), "bytes");
    });
    expectPlatformError(ErrorCode::PathNotFound, [&] {
        platform.writeFileAtomically(dir_.path16() + u"/" + std::u16string{char16_t(0xD800)},
                                     "bytes");
    });
    EXPECT_TRUE(dir_.entries().empty());
}

// A save killed half-way leaves its temporary file behind. Only those are removed: the name
// that the crash-safe write gives, a plain file, the user's own. A rename's hidden stand-in
// holds a file of the user's in flight and stays, as does everything else.
TEST_F(AtomicWriteTest, StaleWriteFilesOfTheUsersOwnAreRemovedAndNothingElse) {
    const std::string stale = ".minamori-write-0123456789abcdef";
    dir_.createFiles({stale, ".minamori-write-fedcba9876543210", ".minamori-write-0123",
                      ".minamori-write-0123456789ABCDEF", ".minamori-write-0123456789abcdefa",
                      ".minamori-rename-0123456789abcdef", "minamori-write-0123456789abcdef",
                      "a.txt"});
    dir_.createFolder("sub");
    dir_.createFile("sub/" + stale);  // only the folder given is cleaned
    dir_.createFolder(".minamori-write-aaaaaaaaaaaaaaaa");
    ASSERT_EQ(::symlink("a.txt", dir_.pathOf(".minamori-write-bbbbbbbbbbbbbbbb").c_str()), 0);
    std::vector<std::string> kept = {".minamori-rename-0123456789abcdef",
                                     ".minamori-write-0123",
                                     ".minamori-write-0123456789ABCDEF",
                                     ".minamori-write-0123456789abcdefa",
                                     ".minamori-write-aaaaaaaaaaaaaaaa",
                                     ".minamori-write-bbbbbbbbbbbbbbbb",
                                     "a.txt",
                                     "minamori-write-0123456789abcdef",
                                     "sub"};
    if (::geteuid() == 0) {  // only root can plant a file of another user
        dir_.createFile(".minamori-write-cccccccccccccccc");
        ASSERT_EQ(::chown(dir_.pathOf(".minamori-write-cccccccccccccccc").c_str(), 65534, 65534),
                  0);
        kept.insert(kept.begin() + 6, ".minamori-write-cccccccccccccccc");
    }
    PosixPlatform platform(options_);

    platform.removeStaleWriteFiles(dir_.path16());

    EXPECT_EQ(dir_.entries(), kept);
    EXPECT_TRUE(dir_.exists("sub/" + stale));
    platform.removeStaleWriteFiles(dir_.path16Of("missing"));  // nothing to clean, no failure
}

}  // namespace
}  // namespace minamori
