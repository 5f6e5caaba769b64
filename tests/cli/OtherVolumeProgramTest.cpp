// The real minamori-cli on a volume with neither hard links nor no-replace renames, whose server
// plays another program that makes a file under a target's name between the check and the
// rename (tests/support/racing-fuse.py): the file is not replaced, and the exit status says
// that not everything was done.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "support/OtherVolume.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::OtherVolume;
using minamori::testing::TempDir;

// A working directory, a runtime folder of its own, and "files" on the racing volume.
class ProgramOnOtherVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_.createFolder("work");
        tmp_.createFolder("files");
        tmp_.createFolder("runtime");
        std::filesystem::permissions(tmp_.pathOf("runtime"), std::filesystem::perms::owner_all);
        racing_.emplace(OtherVolume::Kind::Racing, tmp_.pathOf("files"));
        if (!racing_->mounted()) {
            GTEST_SKIP() << racing_->whyNot();
        }
    }

    // minamori-cli rename --replace mine- "" on the files.
    testing::ProgramRun renameMine() const {
        return testing::runProgram(tmp_.pathOf("work"),
                                   {"rename", "--replace", "mine-", "", tmp_.pathOf("files")},
                                   tmp_.pathOf("runtime"));
    }

    TempDir tmp_;
    std::optional<OtherVolume> racing_;
};

TEST_F(ProgramOnOtherVolumes, AFileMadeUnderATargetMeanwhileIsNotReplacedNorReportedDone) {
    tmp_.createFile("files/mine-gap-1.txt", "mine");
    tmp_.createFile("files/mine-other.txt", "other");
    const testing::ProgramRun run = renameMine();
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(tmp_.readFile("files/gap-1.txt"), "theirs");
    EXPECT_EQ(tmp_.readFile("files/mine-gap-1.txt"), "mine");
    EXPECT_EQ(tmp_.readFile("files/other.txt"), "other");
}

// With no one in the way the renames are made, and the note of the weaker guard on standard
// error leaves the exit status at 0: nothing asked was left undone.
TEST_F(ProgramOnOtherVolumes, TheNoteOfTheWeakerGuardLeavesTheStatusAlone) {
    tmp_.createFile("files/mine-free.txt", "mine");
    const testing::ProgramRun run = renameMine();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(tmp_.pathOf("files")), std::string::npos) << run.err;
    EXPECT_EQ(tmp_.readFile("files/free.txt"), "mine");
}

}  // namespace
}  // namespace minamori::cli
