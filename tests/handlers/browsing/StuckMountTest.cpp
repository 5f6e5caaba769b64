#include <gtest/gtest.h>

#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/Path.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// A network or FUSE volume whose server stopped: every look at a path on it would hang. The
// bed's platform fails each such look at once as a drive that is not ready, instead of
// hanging the test; the looks are counted from its record of calls.
int looksWithin(const FaultPlatform& platform, const std::u16string& mountPoint) {
    int looks = 0;
    for (const auto& call : platform.calls()) {
        const bool look = call.operation == Operation::CheckFolder ||
                          call.operation == Operation::ListFiles ||
                          call.operation == Operation::ListSubfolders;
        looks += look && isPathWithin(call.path, mountPoint) ? 1 : 0;
    }
    return looks;
}

// The stuck volume is in the mount table, but no one chose it: the start-up, a renaming with
// its refresh and a change of drive never touch it. Choosing it touches it, and the drive list
// goes back to the folder shown before.
TEST(StuckMountTest, AStuckVolumeIsTouchedOnlyWhenChosen) {
    FormTestBed bed;
    bed.tmp.createFolder("stuck");
    bed.tmp.createFolder("vol/sub");
    bed.baseDir.createFile("【A】x.txt");
    bed.addMount("server:/export", bed.tmp.pathOf("stuck"), "nfs4");
    bed.baseDir.createFile("sakujo01.txt",
                           "\r\n\r\n\x81y"
                           "A\x81z\r\n");  // 【A】 in CP932
    bed.makeUnready(bed.path("stuck"));
    Form1& form = bed.newForm();

    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    form.Command1.click();
    form.Command2.click();
    // The commit's journal lies beside the lists.
    EXPECT_EQ(
        bed.baseDir.entries(),
        (std::vector<std::string>{"minamori-journal.txt", "sakujo01.txt", "tel-oru.ini", "x.txt"}));
    form.Drive1.setDrive(bed.volumeAt("vol"));
    EXPECT_EQ(form.Dir1.path(), bed.path("vol"));
    EXPECT_EQ(looksWithin(bed.platform, bed.path("stuck")), 0);

    form.Drive1.setDrive(bed.volumeAt("stuck"));

    EXPECT_GT(looksWithin(bed.platform, bed.path("stuck")), 0);
    EXPECT_EQ(form.Drive1.drive(), bed.volumeAt("vol"));
    EXPECT_EQ(form.Dir1.path(), bed.path("vol"));
    EXPECT_TRUE(bed.messages.told.empty());
}

// The drive list offers what the mount table holds, a bind mount of a single file included
// (no mount point is examined to leave it out). Choosing it fails as a drive that is not
// ready: the lists go back to the folder shown before.
TEST(StuckMountTest, ChoosingAMountedFileGoesBackToTheFolderShown) {
    FormTestBed bed;
    bed.tmp.createFile("bound-file");
    bed.addMount("/dev/sdb1", bed.tmp.pathOf("bound-file"));
    Form1& form = bed.newForm();
    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);

    form.Drive1.setDrive(bed.volumeAt("bound-file"));

    EXPECT_EQ(form.Drive1.drive(), bed.volumeAt(""));
    EXPECT_EQ(form.Dir1.path(), bed.base());
    EXPECT_EQ(form.File1.path(), bed.base());
    EXPECT_TRUE(bed.messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
