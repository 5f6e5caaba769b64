// The no-replace rename and the case probe on a real FAT volume through FUSE, which folds case
// and has neither hard links nor no-replace renames. Skipped, saying why, where this machine
// cannot mount one.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LetterCase.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/OtherVolume.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::OtherVolume;
using testing::TempDir;

class FatVolume : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_.createFolder("fat");
        volume_.emplace(OtherVolume::Kind::Fat, tmp_.pathOf("fat"));
        if (!volume_->mounted()) {
            GTEST_SKIP() << volume_->whyNot();
        }
    }

    std::u16string folder() const { return tmp_.path16Of("fat"); }
    void rename(const std::u16string& from, const std::u16string& to) {
        platform_.renameWithoutReplacing(folder(), from, to);
    }

    TempDir tmp_;
    PosixPlatform platform_{tmp_.platformOptions()};
    std::optional<OtherVolume> volume_;  // taken down before tmp_ goes
};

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

}  // namespace
}  // namespace minamori
