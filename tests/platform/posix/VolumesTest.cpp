#include <filesystem>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;
namespace fs = std::filesystem;

// A fake machine: device files, mount points and a label folder, all inside a TempDir.
class VolumesTest : public ::testing::Test {
protected:
    VolumesTest() {
        dir_.createFolder("dev");
        dir_.createFiles({"dev/sda1", "dev/sdb1", "dev/sdc1"});
        dir_.createFolder("labels");
        dir_.createFolder("vol a");
        dir_.createFolder("vol b");
        dir_.createFolder("vol c");
        dir_.createFile("bound-file");
        options_.mountTablePath = dir_.pathOf("mounts");
        options_.labelFolder = dir_.pathOf("labels");
        options_.deviceFolder = dir_.pathOf("dev");
        options_.lockPath = dir_.pathOf("lock");
    }

    std::string mountLine(const std::string& device, const std::string& point,
                          const std::string& type = "ext4") const {
        std::string escaped;
        for (const char c : dir_.pathOf(point)) {
            escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        }
        return device + " " + escaped + " " + type + " rw,relatime 0 0\n";
    }

    TempDir dir_;
    PosixPlatform::Options options_;
};

TEST_F(VolumesTest, ListsRealMountedFoldersWithTheirLabels) {
    fs::create_symlink("../dev/sda1", dir_.pathOf("labels/MY\\x20DISK"));
    fs::create_symlink("../dev/missing", dir_.pathOf("labels/DANGLING"));
    fs::create_symlink("../dev/sdc1", dir_.pathOf("labels/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"));
    dir_.createFile("mounts", "proc /proc proc rw 0 0\n" +
                                  mountLine(dir_.pathOf("dev/sdb1"), "vol b") +
                                  mountLine(dir_.pathOf("dev/sda1"), "vol a", "vfat") +
                                  mountLine("tmpfs", "vol c", "tmpfs") +
                                  mountLine(dir_.pathOf("dev/../dev/sdc1"), "vol c"));
    PosixPlatform platform(options_);
    const std::vector<Volume> expected = {
        {dir_.path16Of("vol a"), u"MY DISK"},
        {dir_.path16Of("vol b"), u""},
        {dir_.path16Of("vol c"), u"データ"},  // the later mount over the point wins
    };
    EXPECT_EQ(platform.volumes(), expected);
}

// A stuck network or FUSE volume holds every stat of its mount point, so the list is built
// from the mount table alone: no mount point is examined, and a point that an examination
// would have left out (a bind mount of a single file, a point gone since) is listed as well.
// Nor is a source outside the device folder looked up for a label (an image file on a stuck
// volume).
TEST_F(VolumesTest, TheListComesFromTheMountTableWithoutTouchingAMountPoint) {
    dir_.createFolder("stuck");
    dir_.createFile("mounts", mountLine(dir_.pathOf("dev/sdb1"), "bound-file") +
                                  mountLine(dir_.pathOf("dev/sdb1"), "missing") +
                                  mountLine(dir_.pathOf("stuck/disk.img"), "vol a") +
                                  mountLine("server:/export", "stuck", "nfs4"));
    PosixPlatform platform(options_);
    const std::vector<Volume> expected = {
        {dir_.path16Of("bound-file"), u""},
        {dir_.path16Of("missing"), u""},
        {dir_.path16Of("stuck"), u""},
        {dir_.path16Of("vol a"), u""},
    };
    EXPECT_EQ(platform.volumes(), expected);
}

TEST_F(VolumesTest, NoLabelsWithoutALabelFolder) {
    options_.labelFolder = dir_.pathOf("no-such-folder");
    dir_.createFile("mounts", mountLine(dir_.pathOf("dev/sda1"), "vol a"));
    PosixPlatform platform(options_);
    EXPECT_EQ(platform.volumes(), (std::vector<Volume>{{dir_.path16Of("vol a"), u""}}));
}

TEST_F(VolumesTest, AMissingMountTableIsAFileNotFound) {
    PosixPlatform platform(options_);
    expectPlatformError(ErrorCode::FileNotFound, [&] { platform.volumes(); });
}

TEST(SystemVolumesTest, TheRootOfThisMachineIsAVolume) {
    TempDir dir;
    PosixPlatform::Options options;
    options.lockPath = dir.pathOf("lock");
    PosixPlatform platform(options);
    const auto volumes = platform.volumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().mountPoint, u"/");
}

}  // namespace
}  // namespace minamori
