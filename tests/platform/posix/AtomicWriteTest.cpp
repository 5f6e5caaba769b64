#include <algorithm>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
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

// A save killed half-way leaves its temporary file behind, under the name that the write
// gives the temporary file of that file. Only those of the files named are removed, and only
// when they are plain files of the user's own; a rename's hidden stand-in holds a file of the
// user's in flight and stays, as does everything else.
TEST_F(AtomicWriteTest, StaleWriteFilesOfTheUsersOwnAreRemovedAndNothingElse) {
    const std::string ofList = hiddenNameFor("write", "sakujo01.txt");
    const std::string ofSettings = hiddenNameFor("write", "tel-oru.ini");
    const std::string ofOther = hiddenNameFor("write", "other.txt");
    const std::string linked = hiddenNameFor("write", "sakujo02.txt");
    const std::string folder = hiddenNameFor("write", "sakujo03.txt");
    const std::string foreign = hiddenNameFor("write", "sakujo04.txt");
    dir_.createFiles({ofList, ofSettings, ofOther, ".minamori-rename-0123456789abcdef", "a.txt"});
    dir_.createFolder(folder);
    ASSERT_EQ(::symlink("a.txt", dir_.pathOf(linked).c_str()), 0);
    std::vector<std::string> kept = {".minamori-rename-0123456789abcdef", folder, linked, ofOther,
                                     "a.txt"};
    if (::geteuid() == 0) {  // only root can plant a file of another user
        dir_.createFile(foreign);
        ASSERT_EQ(::chown(dir_.pathOf(foreign).c_str(), 65534, 65534), 0);
        kept.push_back(foreign);
    }
    std::sort(kept.begin(), kept.end());
    PosixPlatform platform(options_);

    platform.removeStaleWriteFiles(
        dir_.path16(),
        {u"sakujo01.txt", u"sakujo02.txt", u"sakujo03.txt", u"sakujo04.txt", u"tel-oru.ini"});

    EXPECT_EQ(dir_.entries(), kept);
    platform.removeStaleWriteFiles(dir_.path16Of("missing"), {u"a.txt"});  // no failure
}

// A save of a file that is a link goes where the link leads, so a save killed there leaves
// its temporary file in that folder, under the name of the file it leads to: the sweep looks
// there too, by the same rules, but not in the working directory of another copy of the
// program, whose own save may be under way.
TEST_F(AtomicWriteTest, StaleWriteFilesWhereTheLinksLeadAreRemovedToo) {
    for (const char* folder : {"work", "sync", "busy"}) {
        dir_.createFolder(folder);
    }
    const struct {
        const char* name;
        const char* link;    // in work
        std::string target;  // what it points to; "@" stands for the temporary tree
        const char* stale;   // the temporary file that a killed save of it leaves
        bool removed;
    } kCases[] = {
        {"relative link", "sakujo01.txt", "../sync/mine.txt", "sync/mine.txt", true},
        {"absolute link", "tel-oru.ini", "@/sync/settings.ini", "sync/settings.ini", true},
        {"link to a link", "sakujo02.txt", "../sync/middle", "sync/end.txt", true},
        {"link within the working directory", "sakujo03.txt", "real.txt", "work/real.txt", true},
        {"link into another copy's working directory", "sakujo04.txt", "../busy/sakujo04.txt",
         "busy/sakujo04.txt", false},
        {"dangling link", "sakujo05.txt", "../sync/not-yet.txt", "sync/not-yet.txt", true},
    };
    ASSERT_EQ(::symlink("end.txt", dir_.pathOf("sync/middle").c_str()), 0);
    ASSERT_EQ(::symlink("loop", dir_.pathOf("work/loop").c_str()), 0);
    std::vector<std::u16string> swept = {u"loop"};
    for (const auto& c : kCases) {
        const std::string target =
            c.target.starts_with('@') ? dir_.path() + c.target.substr(1) : c.target;
        ASSERT_EQ(::symlink(target.c_str(), dir_.pathOf(std::string("work/") + c.link).c_str()), 0);
        const std::string stale(c.stale);
        const std::size_t slash = stale.find('/');
        dir_.createFile(
            stale.substr(0, slash + 1) + hiddenNameFor("write", stale.substr(slash + 1)),
            "half a save");
        swept.push_back(decodeFileName(c.link));
    }
    const std::string unrelated = "sync/" + hiddenNameFor("write", "other.txt");
    dir_.createFile(unrelated, "no link leads to other.txt");
    PosixPlatform::Options otherCopy = options_;
    otherCopy.lockPath = dir_.pathOf("other-runtime-folder.lock");
    PosixPlatform other(otherCopy);
    ASSERT_FALSE(other.anotherInstanceUsesFolder(dir_.path16Of("busy")));
    PosixPlatform platform(options_);
    ASSERT_FALSE(platform.anotherInstanceUsesFolder(dir_.path16Of("work")));

    platform.removeStaleWriteFiles(dir_.path16Of("work"), swept);

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string stale(c.stale);
        const std::size_t slash = stale.find('/');
        EXPECT_EQ(dir_.exists(stale.substr(0, slash + 1) +
                              hiddenNameFor("write", stale.substr(slash + 1))),
                  !c.removed);
    }
    EXPECT_TRUE(dir_.exists(unrelated));
}

// The temporary file of a write is first tried under the name that removeStaleWriteFiles
// looks for, and under a random one when that is taken.
TEST_F(AtomicWriteTest, TheTemporaryFileOfAFileHasANameThatCanBeFoundAgain) {
    const std::string expected = hiddenNameFor("write", "sakujo01.txt");
    EXPECT_TRUE(expected.starts_with(".minamori-write-"));
    EXPECT_EQ(expected.size(), std::string(".minamori-write-").size() + 16);
    EXPECT_NE(expected, hiddenNameFor("write", "sakujo02.txt"));
    dir_.createFile(expected, "stale");
    PosixPlatform platform(options_);
    platform.writeFileAtomically(dir_.path16Of("sakujo01.txt"), "new");
    EXPECT_EQ(dir_.readFile("sakujo01.txt"), "new");
    EXPECT_EQ(dir_.readFile(expected), "stale");  // taken: another name was used
}

std::string linkTextOf(const std::string& path) {
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return text;
}

// A list kept elsewhere (a synced folder) and linked from the working directory: the save
// writes where the link leads, the same crash-safe way, and the link stays a link.
TEST_F(AtomicWriteTest, WritesWhereASymbolicLinkLeadsAndKeepsTheLink) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, where it points
        bool targetExists;
    } kCases[] = {
        {"absolute link", {{"work/list.txt", "@/sync/list.txt"}}, true},
        {"relative link to another folder", {{"work/list.txt", "../sync/list.txt"}}, true},
        {"link to a link",
         {{"work/list.txt", "../work/middle"}, {"work/middle", "../sync/list.txt"}},
         true},
        {"dangling link: the target is created", {{"work/list.txt", "../sync/list.txt"}}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        dir.createFolder("work");
        dir.createFolder("sync");
        if (c.targetExists) {
            dir.createFile("sync/list.txt", "old content");
            ::chmod(dir.pathOf("sync/list.txt").c_str(), 0604);
        }
        for (const auto& [link, target] : c.links) {
            const std::string text =
                target.starts_with('@') ? dir.path() + target.substr(1) : target;
            ASSERT_EQ(::symlink(text.c_str(), dir.pathOf(link).c_str()), 0);
        }
        PosixPlatform platform(options_);

        platform.writeFileAtomically(dir.path16Of("work/list.txt"), "new");

        EXPECT_EQ(dir.readFile("sync/list.txt"), "new");
        if (c.targetExists) {
            EXPECT_EQ(modeOf(dir.pathOf("sync/list.txt")), 0604u);
        }
        for (const auto& [link, target] : c.links) {
            const std::string text =
                target.starts_with('@') ? dir.path() + target.substr(1) : target;
            EXPECT_EQ(linkTextOf(dir.pathOf(link)), text) << link;
        }
        EXPECT_EQ(dir.entries("sync"), std::vector<std::string>{"list.txt"});
        EXPECT_EQ(dir.entries("work").size(), c.links.size());
    }
}

TEST_F(AtomicWriteTest, AFailedWriteThroughALinkLeavesTheTargetAndNoTemporaryFile) {
    dir_.createFolder("work");
    dir_.createFolder("sync");
    dir_.createFile("sync/list.txt", "old");
    ASSERT_EQ(::symlink("../sync/list.txt", dir_.pathOf("work/list.txt").c_str()), 0);
    PosixPlatform platform(options_);
    {
        const FileSizeLimit limit(4);
        expectPlatformError(ErrorCode::PathFileAccessError, [&] {
            platform.writeFileAtomically(dir_.path16Of("work/list.txt"), std::string(100, 'n'));
        });
    }
    EXPECT_EQ(dir_.readFile("sync/list.txt"), "old");
    EXPECT_EQ(dir_.entries("sync"), std::vector<std::string>{"list.txt"});
    EXPECT_EQ(linkTextOf(dir_.pathOf("work/list.txt")), "../sync/list.txt");
}

TEST_F(AtomicWriteTest, ALoopOfLinksIsReportedAndNothingIsWritten) {
    ASSERT_EQ(::symlink("b", dir_.pathOf("a").c_str()), 0);
    ASSERT_EQ(::symlink("a", dir_.pathOf("b").c_str()), 0);
    PosixPlatform platform(options_);
    expectPlatformError(ErrorCode::PathFileAccessError,
                        [&] { platform.writeFileAtomically(dir_.path16Of("a"), "bytes"); });
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(linkTextOf(dir_.pathOf("a")), "b");
}

}  // namespace
}  // namespace minamori
