#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;
namespace fs = std::filesystem;

class FolderReadingTest : public ::testing::Test {
protected:
    FolderReadingTest() {
        options_.mountTablePath = dir_.pathOf("mounts");
        options_.lockPath = dir_.pathOf("lock");
        dir_.createFile("mounts", "/dev/vda1 / ext4 rw 0 0\n");
    }

    TempDir dir_;
    PosixPlatform::Options options_;
};

// The entries as the folder holds them, in whatever order the file system gives them: hidden
// names are reported (hiding and ordering are the lists' rules), "." and ".." are not.
TEST_F(FolderReadingTest, ReportsEveryFileAndFolderEntryHiddenOnesIncluded) {
    TempDir folder;
    folder.createFiles({"b.txt", "A.txt", "a.txt", ".hidden", "caf\xE9.txt"});
    folder.createFolder("sub");
    folder.createFolder(".git");
    fs::create_symlink("a.txt", folder.pathOf("link-to-file"));
    fs::create_symlink("missing", folder.pathOf("dangling"));
    fs::create_symlink("sub", folder.pathOf("link-to-sub"));
    PosixPlatform platform(options_);
    const auto sortedByUnits = [](std::vector<std::u16string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };

    const std::vector<std::u16string> files{u".hidden",
                                            u"A.txt",
                                            u"a.txt",
                                            u"b.txt",
                                            u"caf" + std::u16string{char16_t(0xDCE9)} + u".txt",
                                            u"link-to-file"};
    const std::vector<std::u16string> subfolders{u".git", u"link-to-sub", u"sub"};
    EXPECT_EQ(sortedByUnits(platform.listFiles(folder.path16())), files);
    EXPECT_EQ(sortedByUnits(platform.listSubfolders(folder.path16())), subfolders);
    // A walk down the tree stays in it: the link to a folder is no subfolder of its own.
    EXPECT_EQ(sortedByUnits(platform.listSubfoldersNotLinks(folder.path16())),
              (std::vector<std::u16string>{u".git", u"sub"}));
    // Both from one pass, the same entries.
    std::vector<std::u16string> alongside{u"left over"};
    const auto both = platform.listFilesAndSubfoldersInSteps(
        folder.path16(), [](std::size_t) { return false; }, alongside);
    ASSERT_TRUE(both);
    EXPECT_EQ(sortedByUnits(*both), files);
    EXPECT_EQ(sortedByUnits(alongside), subfolders);

    // The files with every other name from one pass: subfolders, dangling links, pipes; the
    // platform's default (three reads) gives the same.
    ASSERT_EQ(::mkfifo(folder.pathOf("pipe").c_str(), 0600), 0);
    const std::vector<std::u16string> others{u".git", u"dangling", u"link-to-sub", u"pipe", u"sub"};
    const auto readWithOthers = [&](Platform& reader, bool withSubfolders) {
        std::vector<std::u16string> found{u"left over"};
        std::vector<std::u16string> otherNames{u"left over"};
        const auto read = reader.listFolderInSteps(
            folder.path16(), [](std::size_t) { return false; }, withSubfolders ? &found : nullptr,
            otherNames);
        EXPECT_TRUE(read);
        EXPECT_EQ(sortedByUnits(read.value_or(std::vector<std::u16string>{})), files);
        EXPECT_EQ(sortedByUnits(otherNames), others);
        EXPECT_EQ(sortedByUnits(found),
                  withSubfolders ? subfolders : std::vector<std::u16string>{u"left over"});
    };
    readWithOthers(platform, true);
    readWithOthers(platform, false);
    // Only the default of the interface, over the same platform.
    struct Plain : PosixPlatform {
        using PosixPlatform::PosixPlatform;
        std::optional<std::vector<std::u16string>> listFolderInSteps(
            const std::u16string& path, const std::function<bool(std::size_t)>& stop,
            std::vector<std::u16string>* subfolderNames,
            std::vector<std::u16string>& otherNames) override {
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): the interface's default, on purpose
            return Platform::listFolderInSteps(path, stop, subfolderNames, otherNames);
        }
    } plain(options_);
    readWithOthers(plain, true);
}

// A read of both that fails or is stopped leaves the subfolders given as they were.
TEST_F(FolderReadingTest, AReadOfFilesAndSubfoldersThatFailsOrStopsLeavesTheSubfolders) {
    TempDir folder;
    for (int i = 0; i < 3000; ++i) {
        folder.createFile("f" + std::to_string(i));
    }
    folder.createFolder("sub");
    PosixPlatform platform(options_);
    std::vector<std::u16string> subfolders{u"before"};

    EXPECT_FALSE(platform.listFilesAndSubfoldersInSteps(
        folder.path16(), [](std::size_t) { return true; }, subfolders));
    expectPlatformError(ErrorCode::PathNotFound, [&] {
        platform.listFilesAndSubfoldersInSteps(
            folder.path16() + u"/gone", [](std::size_t) { return false; }, subfolders);
    });
    EXPECT_EQ(subfolders, std::vector<std::u16string>{u"before"});
}

// Nothing puts the entries in order: a folder's entries come back as readdir gives them.
TEST_F(FolderReadingTest, ReportsEntriesInTheFileSystemsOrder) {
    TempDir folder;
    for (int i = 0; i < 64; ++i) {
        folder.createFile("f" + std::to_string(i));
    }
    std::vector<std::u16string> inFolderOrder;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        inFolderOrder.push_back(decodeFileName(entry.path().filename().string()));
    }
    std::vector<std::u16string> sorted = inFolderOrder;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == inFolderOrder) {
        GTEST_SKIP() << "this file system keeps its entries sorted";
    }
    PosixPlatform platform(options_);
    EXPECT_EQ(platform.listFiles(folder.path16()), inFolderOrder);
}

TEST_F(FolderReadingTest, ListedNonUtf8NamesLeadBackToTheirFiles) {
    TempDir folder;
    folder.createFile("\xFF\xFE-\x82\xA0", "content");
    PosixPlatform platform(options_);
    const auto names = platform.listFiles(folder.path16());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(platform.readFile(joinPath(folder.path16(), names[0])), "content");
}

TEST_F(FolderReadingTest, MissingFoldersAndFilesAreNoFolders) {
    dir_.createFile("file");
    PosixPlatform platform(options_);
    const struct {
        const char* name;
        std::u16string folder;
    } kCases[] = {
        {"missing", dir_.path16Of("missing")},
        {"insideMissing", dir_.path16Of("missing/deeper")},
        {"file", dir_.path16Of("file")},
        {"insideFile", dir_.path16Of("file/x")},
        {"unencodable", dir_.path16() + u"/" + std::u16string{char16_t(0xD800)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        expectPlatformError(ErrorCode::PathNotFound, [&] { platform.checkFolder(c.folder); });
        expectPlatformError(ErrorCode::PathNotFound, [&] { platform.listFiles(c.folder); });
        expectPlatformError(ErrorCode::PathNotFound, [&] { platform.listSubfolders(c.folder); });
    }
    EXPECT_NO_THROW(platform.checkFolder(dir_.path16()));
    EXPECT_NO_THROW(platform.checkFolder(u"/"));
}

TEST_F(FolderReadingTest, AnUnreadableVolumeRootIsADeviceNotReady) {
    // As root every folder is readable; a link loop fails to open for a reason other than
    // absence (ELOOP) and stands in for a volume root that cannot be read.
    fs::create_symlink("loop", dir_.pathOf("loop"));
    PosixPlatform platform(options_);
    expectPlatformError(ErrorCode::PathFileAccessError,
                        [&] { platform.checkFolder(dir_.path16Of("loop")); });

    dir_.createFile("mounts",
                    "/dev/vda1 / ext4 rw 0 0\n/dev/sdb1 " + dir_.pathOf("loop") + " vfat rw 0 0\n");
    expectPlatformError(ErrorCode::DeviceUnavailable,
                        [&] { platform.checkFolder(dir_.path16Of("loop")); });
    expectPlatformError(ErrorCode::DeviceUnavailable,
                        [&] { platform.listFiles(dir_.path16Of("loop")); });
    // Missing stays missing, volume root or not.
    dir_.createFile("mounts", "/dev/sdb1 " + dir_.pathOf("gone") + " vfat rw 0 0\n");
    expectPlatformError(ErrorCode::PathNotFound,
                        [&] { platform.checkFolder(dir_.path16Of("gone")); });
}

TEST_F(FolderReadingTest, ReadsFilesWholeAndTellsMissingOnes) {
    const std::string content("a\0b\r\n\x82\xA0", 7);
    dir_.createFile("data", content);
    PosixPlatform platform(options_);
    EXPECT_EQ(platform.readFile(dir_.path16Of("data")), content);
    EXPECT_EQ(platform.readFile(dir_.path16Of("mounts")), "/dev/vda1 / ext4 rw 0 0\n");
    expectPlatformError(ErrorCode::FileNotFound,
                        [&] { platform.readFile(dir_.path16Of("missing")); });
    expectPlatformError(ErrorCode::FileNotFound,
                        [&] { platform.readFile(dir_.path16Of("missing/x")); });
}

TEST_F(FolderReadingTest, WorkingDirectoryIsTheNormalizedCurrentFolder) {
    const fs::path previous = fs::current_path();
    dir_.createFolder("a b/\xE3\x81\x82");
    fs::current_path(dir_.pathOf("a b/\xE3\x81\x82"));
    PosixPlatform platform(options_);
    const std::u16string cwd = platform.workingDirectory();
    fs::current_path(previous);
    EXPECT_EQ(cwd, decodeFileName(fs::canonical(dir_.path()).string()) + u"/a b/あ");
}

}  // namespace
// The stepped read gives what listFiles gives, tells the files found so far between batches
// of entries (folders counted among the entries, not the files), and gives nothing once asked
// to stop.
TEST_F(FolderReadingTest, ReadsFilesInStepsThatCanStop) {
    TempDir folder;
    constexpr std::size_t kFiles = 2500;
    for (std::size_t i = 0; i < kFiles; ++i) {
        folder.createFile("f" + std::to_string(i));
    }
    folder.createFolder("sub");
    PosixPlatform platform(options_);
    std::vector<std::size_t> told;
    const auto whole = platform.listFilesInSteps(folder.path16(), [&told](std::size_t found) {
        told.push_back(found);
        return false;
    });
    ASSERT_TRUE(whole.has_value());
    auto expected = platform.listFiles(folder.path16());
    auto got = *whole;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), kFiles);
    ASSERT_EQ(told.size(), 2u);  // 2504 entries with "." and "..": after 1023 and 2047
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0u);
    EXPECT_LE(told.back(), kFiles);

    int asked = 0;
    const auto stopped = platform.listFilesInSteps(folder.path16(), [&asked](std::size_t) {
        ++asked;
        return true;
    });
    EXPECT_FALSE(stopped.has_value());
    EXPECT_EQ(asked, 1);
    expectPlatformError(ErrorCode::PathNotFound, [&] {
        platform.listFilesInSteps(folder.path16() + u"/missing", [](std::size_t) { return false; });
    });
}

}  // namespace minamori
