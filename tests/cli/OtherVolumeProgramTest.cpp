// The real minamori-cli on a volume with neither hard links nor no-replace renames, whose server
// plays another program that makes a file under a target's name between the check and the
// rename (tests/support/racing-fuse.py): the file is not replaced, and the exit status says
// that not everything was done.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "support/OtherVolume.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::OtherVolume;
using minamori::testing::TempDir;

TEST(ProgramOnOtherVolumes, AFileMadeUnderATargetMeanwhileIsNotReplacedNorReportedDone) {
    TempDir tmp;
    tmp.createFolder("work");
    tmp.createFolder("files");
    tmp.createFolder("runtime");
    std::filesystem::permissions(tmp.pathOf("runtime"), std::filesystem::perms::owner_all);
    OtherVolume racing(OtherVolume::Kind::Racing, tmp.pathOf("files"));
    if (!racing.mounted()) {
        GTEST_SKIP() << racing.whyNot();
    }
    tmp.createFile("files/mine-gap-1.txt", "mine");
    tmp.createFile("files/mine-other.txt", "other");
    const testing::ProgramRun run = testing::runProgram(
        tmp.pathOf("work"), {"rename", "--replace", "mine-", "", tmp.pathOf("files")},
        tmp.pathOf("runtime"));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(tmp.readFile("files/gap-1.txt"), "theirs");
    EXPECT_EQ(tmp.readFile("files/mine-gap-1.txt"), "mine");
    EXPECT_EQ(tmp.readFile("files/other.txt"), "other");
}

// With no one in the way the renames are made, and the note of the weaker guard on standard
// error leaves the exit status at 0: nothing asked was left undone.
TEST(ProgramOnOtherVolumes, TheNoteOfTheWeakerGuardLeavesTheStatusAlone) {
    TempDir tmp;
    tmp.createFolder("work");
    tmp.createFolder("files");
    tmp.createFolder("runtime");
    std::filesystem::permissions(tmp.pathOf("runtime"), std::filesystem::perms::owner_all);
    OtherVolume racing(OtherVolume::Kind::Racing, tmp.pathOf("files"));
    if (!racing.mounted()) {
        GTEST_SKIP() << racing.whyNot();
    }
    tmp.createFile("files/mine-free.txt", "mine");
    const testing::ProgramRun run = testing::runProgram(
        tmp.pathOf("work"), {"rename", "--replace", "mine-", "", tmp.pathOf("files")},
        tmp.pathOf("runtime"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(tmp.pathOf("files")), std::string::npos) << run.err;
    EXPECT_EQ(tmp.readFile("files/free.txt"), "mine");
}

}  // namespace
}  // namespace minamori::cli
