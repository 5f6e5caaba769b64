// The no-replace rename and the case probe on real FUSE volumes: FAT, which folds case and has
// neither hard links nor no-replace renames, and a volume without either whose server plays
// another program writing at the worst moment. Skipped, saying why, where this machine cannot
// mount them.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LetterCase.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/OtherVolume.h"
#include "support/PlatformExpectations.h"
#include "support/RenameByPath.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::OtherVolume;
using testing::TempDir;

template <OtherVolume::Kind kKind>
class MountedVolume : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_.createFolder("fat");
        volume_.emplace(kKind, tmp_.pathOf("fat"));
        if (!volume_->mounted()) {
            GTEST_SKIP() << volume_->whyNot();
        }
    }

    std::u16string folder() const { return tmp_.path16Of("fat"); }
    void rename(const std::u16string& from, const std::u16string& to) {
        testing::renameByPath(platform_, folder(), from, to);
    }

    TempDir tmp_;
    PosixPlatform platform_{tmp_.platformOptions()};
    std::optional<OtherVolume> volume_;  // taken down before tmp_ goes
};

using FatVolume = MountedVolume<OtherVolume::Kind::Fat>;
using RacingVolume = MountedVolume<OtherVolume::Kind::Racing>;

TEST_F(FatVolume, TheProbeFindsThatTheVolumeFoldsCase) {
    tmp_.createFile("fat/Some.txt");
    const auto held = platform_.holdFolder(folder());
    held->probeLetterCase(letterCaseProbe({u"Some.txt"}, {}).otherSpelling);
    EXPECT_TRUE(held->foldsLetterCase());

    TempDir local;
    local.createFile("Some.txt");
    const auto localHeld = platform_.holdFolder(local.path16());
    localHeld->probeLetterCase(letterCaseProbe({u"Some.txt"}, {}).otherSpelling);
    EXPECT_FALSE(localHeld->foldsLetterCase());
}

// The rename takes the target's name with an exclusive create before it renames over it: an
// existing file, in any case, is never replaced, and nothing is left behind either way.
TEST_F(FatVolume, NeverReplacesAndLeavesNoPlaceholder) {
    tmp_.createFile("fat/a.txt", "first");
    tmp_.createFile("fat/b.txt", "second");
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"a.txt", u"b.txt"); });
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"a.txt", u"B.TXT"); });
    rename(u"a.txt", u"c.txt");
    EXPECT_EQ(tmp_.entries("fat"), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(tmp_.readFile("fat/c.txt"), "first");
    EXPECT_EQ(tmp_.readFile("fat/b.txt"), "second");
}

// The volume numbers each name on its own, so one file under two spellings shows two inodes:
// the spelling and the folder's entries tell that the target is the source.
TEST_F(FatVolume, ACaseOnlyChangeIsMade) {
    tmp_.createFile("fat/lower.txt", "content");
    rename(u"lower.txt", u"LOWER.txt");
    EXPECT_EQ(tmp_.entries("fat"), std::vector<std::string>{"LOWER.txt"});
    EXPECT_EQ(tmp_.readFile("fat/LOWER.txt"), "content");
}

// Another program makes a file under the target's name right after the rename looked: the
// exclusive create of the placeholder finds it, and it is not replaced.
TEST_F(RacingVolume, AFileMadeUnderTheTargetAfterTheCheckIsNotReplaced) {
    tmp_.createFile("fat/mine.txt", "mine");
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"mine.txt", u"gap-1.txt"); });
    EXPECT_EQ(tmp_.readFile("fat/gap-1.txt"), "theirs");
    EXPECT_EQ(tmp_.readFile("fat/mine.txt"), "mine");
    EXPECT_EQ(tmp_.entries("fat"), (std::vector<std::string>{"gap-1.txt", "mine.txt"}));
}

// Another program writes into the placeholder before the rename goes over it: that is seen,
// the file goes back to its old name and what was written stays under the new one.
TEST_F(RacingVolume, WhatAnotherProgramWritesIntoThePlaceholderStays) {
    tmp_.createFile("fat/mine.txt", "mine");
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"mine.txt", u"into-1.txt"); });
    EXPECT_EQ(tmp_.readFile("fat/into-1.txt"), "theirs");
    EXPECT_EQ(tmp_.readFile("fat/mine.txt"), "mine");
    EXPECT_EQ(tmp_.entries("fat"), (std::vector<std::string>{"into-1.txt", "mine.txt"}));

    rename(u"mine.txt", u"free.txt");  // and with no one in the way, the rename is made
    EXPECT_EQ(tmp_.entries("fat"), (std::vector<std::string>{"free.txt", "into-1.txt"}));
    EXPECT_EQ(tmp_.readFile("fat/free.txt"), "mine");
}

}  // namespace
}  // namespace minamori
