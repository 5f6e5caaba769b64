#include <gtest/gtest.h>

#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/Path.h"
#include "support/AppBench.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

// A network or FUSE volume whose server stopped: every look at a path on it would hang. The
// platform counts each such look and fails it at once as a drive that is not ready, instead
// of hanging the test.
class StuckMountPlatform : public ForwardingPlatform {
public:
    StuckMountPlatform(Platform& inner, std::u16string mountPoint)
        : ForwardingPlatform(inner), mountPoint_(std::move(mountPoint)) {}

    void checkFolder(const std::u16string& folder) override {
        look(folder);
        inner_.checkFolder(folder);
    }
    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        look(folder);
        return inner_.listFiles(folder);
    }
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override {
        look(folder);
        return inner_.listSubfolders(folder);
    }

    int looks = 0;

private:
    void look(const std::u16string& path) {
        if (isPathWithin(path, mountPoint_)) {
            ++looks;
            throw PlatformError(ErrorCode::DeviceUnavailable, path,
                                "simulated: the server is gone");
        }
    }

    std::u16string mountPoint_;
};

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
    StuckMountPlatform platform(bench.platform, bench.path("stuck"));
    Form1 form(platform, bench.messages);
    connectHandlers(form);

    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    form.Command1.click();
    form.Command2.click();
    // The commit's journal lies beside the lists.
    EXPECT_EQ(
        bench.tmp.entries(AppBench::kBase),
        (std::vector<std::string>{"minamori-journal.txt", "sakujo01.txt", "tel-oru.ini", "x.txt"}));
    form.Drive1.setDrive(bench.volumeAt("vol"));
    EXPECT_EQ(form.Dir1.path(), bench.path("vol"));
    EXPECT_EQ(platform.looks, 0);

    form.Drive1.setDrive(bench.volumeAt("stuck"));

    EXPECT_GT(platform.looks, 0);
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
