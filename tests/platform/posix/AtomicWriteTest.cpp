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

}  // namespace
}  // namespace minamori
