/*
 * Checks the volume functions on text and values alone, without a look at the machine's own
 * mounts. A mount table goes in as a string and comes out as a sorted list of volumes; the search
 * for the volume that holds a path then works on such a list, here written by hand. Mount points
 * are decoded like file names, so they can be compared with paths from elsewhere in the platform.
 */
#include <gtest/gtest.h>

#include "platform/Volume.h"
#include "platform/posix/MountTable.h"

namespace minamori {
namespace {

// Reduces the volumes to their mount points in the order given, so a comparison checks the sorting
// too.
std::vector<std::u16string> mountPointsOf(const std::vector<Volume>& volumes) {
    std::vector<std::u16string> points;
    points.reserve(volumes.size());
    for (const auto& volume : volumes) {
        points.push_back(volume.mountPoint);
    }
    return points;
}

TEST(VolumeTest, MountTableKeepsRealFileSystemsOnceAndSorted) {
    // The type alone does not decide: tmpfs is left out below /dev and /run but kept at /tmp.
    // Where a point occurs twice the last line counts, so /mnt/hidden vanishes under autofs while
    // /media/auto stays under ext4. The table writes special characters as a backslash and three
    // octal digits: 040 is a blank, 011 a tab, 134 the backslash itself.
    const std::string table =
        "proc /proc proc rw,relatime 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/vda1 / ext4 rw,relatime 0 0\n"
        "devtmpfs /dev devtmpfs rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "overlay /var/lib/overlay overlay rw 0 0\n"
        "server:/export /mnt/nfs nfs4 rw 0 0\n"
        "/dev/sdc1 /mnt/nfs ext4 rw 0 0\n"  // mounted over the earlier one
        "/dev/sdf1 /mnt/hidden ext4 rw 0 0\n"
        "autofs /mnt/hidden autofs rw 0 0\n"  // hides the earlier one
        "autofs /media/auto autofs rw 0 0\n"
        "/dev/sdg1 /media/auto ext4 rw 0 0\n"  // mounted by the automounter over it
        "/dev/sdd1 /media/tab\\011and\\134back ext4 rw 0 0\n"
        "broken-line-without-fields\n"
        "\n"
        "/dev/sde1 relative ext4 rw 0 0";  // no line end at the very end
    EXPECT_EQ(mountPointsOf(parseMountTable(table)),
              (std::vector<std::u16string>{u"/", u"/media/auto", u"/media/tab\tand\\back",
                                           u"/media/usb stick", u"/mnt/nfs", u"/tmp",
                                           u"/var/lib/overlay"}));
}

TEST(VolumeTest, MountPointsAreDecodedLikeFileNames) {
    const auto volumes = parseMountTable("/dev/sdb1 /media/\xE3\x81\x82\xFF vfat rw 0 0\n");
    ASSERT_EQ(volumes.size(), 1u);
    // The three valid bytes become one character. The stray byte FF becomes the lone surrogate
    // DC00 + FF = DCFF, from which the byte can be had back.
    EXPECT_EQ(volumes[0].mountPoint, u"/media/あ" + std::u16string{char16_t(0xDCFF)});
    // The mount table carries no labels, so the text alone leaves this empty.
    EXPECT_EQ(volumes[0].label, u"");
}

TEST(VolumeTest, HoldingVolumeIsTheLongestWholeComponentPrefix) {
    const std::vector<Volume> volumes = {
        {u"/", u""}, {u"/media/usb", u"STICK"}, {u"/media/usb/inner", u""}};
    // A prefix must end at a component: "/media/usbx" begins with the text "/media/usb", but an
    // "x" follows and not a slash, so it belongs to "/". For "/media/usb/inner/y" all three mount
    // points fit, and the longest wins.
    const struct {
        const char* name;
        std::u16string_view path;
        const char16_t* expected;  // nullptr: no volume
    } kCases[] = {
        {"rootFolder", u"/", u"/"},
        {"elsewhere", u"/home/a", u"/"},
        {"mountPointItself", u"/media/usb", u"/media/usb"},
        {"insideVolume", u"/media/usb/x", u"/media/usb"},
        {"nameStartsLikeVolume", u"/media/usbx", u"/"},
        {"nestedVolume", u"/media/usb/inner/y", u"/media/usb/inner"},
        {"relative", u"media/usb", nullptr},
        {"empty", u"", nullptr},
    };
    for (const auto& c : kCases) {
        const Volume* holder = volumeHolding(volumes, c.path);
        if (c.expected == nullptr) {
            EXPECT_EQ(holder, nullptr) << c.name;
            // There is no volume to look into, so the comparison of mount points is skipped.
            continue;
        }
        // Ends the test on a null pointer, before the next line would follow it.
        ASSERT_NE(holder, nullptr) << c.name;
        EXPECT_EQ(holder->mountPoint, c.expected) << c.name;
    }
    const std::vector<Volume> none;
    // Without a volume for "/" even an absolute path may have no holder, so callers must expect
    // null.
    EXPECT_EQ(volumeHolding(none, u"/a"), nullptr);
}

TEST(VolumeTest, TextShowsTheLabelInBracketsWhenThereIsOne) {
    EXPECT_EQ((Volume{u"/media/usb", u"STICK"}.text()), u"/media/usb [STICK]");
    EXPECT_EQ((Volume{u"/", u""}.text()), u"/");
}

}  // namespace
}  // namespace minamori
