#include <gtest/gtest.h>

#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/Path.h"
#include "support/AppBench.h"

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
    AppBench bench;
    bench.tmp.createFolder("stuck");
    bench.tmp.createFolder("vol/sub");
    bench.tmp.createFile(std::string(AppBench::kBase) + "/【A】x.txt");
    bench.tmp.createFile("mounts", bench.tmp.readFile("mounts") + "server:/export " +
                                       bench.tmp.pathOf("stuck") + " nfs4 rw 0 0\n");
    bench.writeBaseFile("sakujo01.txt",
                        "\r\n\r\n\x81y"
                        "A\x81z\r\n");  // 【A】 in CP932
    bench.makeUnready(bench.path("stuck"));
    Form1& form = bench.newForm();

    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    form.Command1.click();
    form.Command2.click();
    // The commit's journal lies beside the lists.
    EXPECT_EQ(
        bench.tmp.entries(AppBench::kBase),
        (std::vector<std::string>{"minamori-journal.txt", "sakujo01.txt", "tel-oru.ini", "x.txt"}));
    form.Drive1.setDrive(bench.volumeAt("vol"));
    EXPECT_EQ(form.Dir1.path(), bench.path("vol"));
    EXPECT_EQ(looksWithin(bench.platform, bench.path("stuck")), 0);

    form.Drive1.setDrive(bench.volumeAt("stuck"));

    EXPECT_GT(looksWithin(bench.platform, bench.path("stuck")), 0);
    EXPECT_EQ(form.Drive1.drive(), bench.volumeAt("vol"));
    EXPECT_EQ(form.Dir1.path(), bench.path("vol"));
    EXPECT_TRUE(bench.messages.told.empty());
}

// The drive list offers what the mount table holds, a bind mount of a single file included
// (no mount point is examined to leave it out). Choosing it fails as a drive that is not
// ready: the lists go back to the folder shown before.
TEST(StuckMountTest, ChoosingAMountedFileGoesBackToTheFolderShown) {
    AppBench bench;
    bench.tmp.createFile("bound-file");
    bench.tmp.createFile("mounts", bench.tmp.readFile("mounts") + "/dev/sdb1 " +
                                       bench.tmp.pathOf("bound-file") + " ext4 rw 0 0\n");
    Form1& form = bench.newForm();
    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);

    form.Drive1.setDrive(bench.volumeAt("bound-file"));

    EXPECT_EQ(form.Drive1.drive(), bench.volumeAt(""));
    EXPECT_EQ(form.Dir1.path(), bench.base());
    EXPECT_EQ(form.File1.path(), bench.base());
    EXPECT_TRUE(bench.messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
