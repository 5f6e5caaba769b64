#include <string>

#include <gtest/gtest.h>

#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "platform/PlatformError.h"
#include "support/FaultPlatform.h"
#include "support/MemoryPlatform.h"

namespace minamori {
namespace {

using testing::FaultPlatform;
using testing::MemoryPlatform;
using testing::Operation;

ErrorCode codeOf(const auto& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no PlatformError";
    return ErrorCode::PathFileAccessError;
}

class FolderControlsTest : public ::testing::Test {
protected:
    FolderControlsTest() {
        machine.addVolume(u"/");
        machine.addVolume(u"/media/usb", u"STICK");
        machine.addVolume(u"/media/cd", u"", false);  // not ready
        for (const auto* folder : {u"/home/a", u"/home/b", u"/media/usb/docs", u"/media/cd"}) {
            machine.addFolder(folder);
        }
        machine.putFile(u"/home/a", u"x.txt");
        machine.putFile(u"/home/a", u"y.txt");
        machine.putFile(u"/media/usb", u"photo.jpg");
        machine.putFile(u"/media/usb/docs", u"memo.txt");
    }

    MemoryPlatform machine;
    FaultPlatform tree{machine};  // counts the reads
};

TEST_F(FolderControlsTest, FileListReadsOnRealChangeAndAnswersOnePastTheEnd) {
    FileList files(tree);
    files.initialize(u"/home/b");
    int pathChanges = 0;
    files.pathChanged.connect([&] { ++pathChanges; });

    files.setPath(u"/home/a/");
    EXPECT_EQ(files.path(), u"/home/a");
    ASSERT_EQ(files.listCount(), 2);
    EXPECT_EQ(files.list(1), u"y.txt");
    EXPECT_EQ(files.list(2), u"");  // one past the last item
    EXPECT_THROW(static_cast<void>(files.list(3)), std::out_of_range);

    const int readsBefore = tree.countOf(Operation::ListFiles);
    files.setPath(u"/home/a");  // the same folder: nothing is read, nothing raised
    EXPECT_EQ(tree.countOf(Operation::ListFiles), readsBefore);
    EXPECT_EQ(pathChanges, 1);

    files.setPath(u"/home/b");
    EXPECT_EQ(files.listCount(), 0);
    EXPECT_EQ(files.list(0), u"");
}

// The platform reports entries as the folder holds them; the lists leave hidden names out
// and put the rest into the file list's order, on every read.
TEST_F(FolderControlsTest, ListsShowEntriesWithoutHiddenNamesInTheFileListOrder) {
    // The in-memory platform reports them in the order of their bytes: ".hidden", ...,
    // "A.txt", "_x", "a.txt", "b.txt"; ".git", "Zeta", "alpha".
    machine.addFolder(u"/mixed");
    for (const auto* name :
         {u"b.txt", u".hidden", u"A.txt", u".minamori-write-0123", u"a.txt", u"_x"}) {
        machine.putFile(u"/mixed", name);
    }
    for (const auto* folder : {u"/mixed/Zeta", u"/mixed/.git", u"/mixed/alpha"}) {
        machine.addFolder(folder);
    }
    const std::vector<std::u16string> shownFiles = {u"_x", u"A.txt", u"a.txt", u"b.txt"};

    FileList files(tree);
    files.initialize(u"/mixed");
    EXPECT_EQ(files.items(), shownFiles);
    files.setPath(u"/home/a");
    files.setPath(u"/mixed");
    EXPECT_EQ(files.items(), shownFiles);
    machine.putFile(u"/mixed", u"B.txt");
    files.refresh();
    EXPECT_EQ(files.items(),
              (std::vector<std::u16string>{u"_x", u"A.txt", u"a.txt", u"B.txt", u"b.txt"}));

    FolderList folders(tree);
    folders.initialize(u"/mixed");
    EXPECT_EQ(folders.subfolders(), (std::vector<std::u16string>{u"alpha", u"Zeta"}));
    folders.setPath(u"/");
    folders.setPath(u"/mixed");
    EXPECT_EQ(folders.subfolders(), (std::vector<std::u16string>{u"alpha", u"Zeta"}));
}

TEST_F(FolderControlsTest, FileListKeepsItsFolderWhenTheNewOneCannotBeRead) {
    FileList files(tree);
    files.initialize(u"/home/a");
    EXPECT_EQ(codeOf([&] { files.setPath(u"/gone"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(files.path(), u"/home/a");
    EXPECT_EQ(files.listCount(), 2);
}

TEST_F(FolderControlsTest, FolderListPathFailuresCarryTheirCodes) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    int changes = 0;
    folders.changed.connect([&] { ++changes; });
    EXPECT_EQ(codeOf([&] { folders.setPath(u"/home/gone"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(codeOf([&] { folders.setPath(u"home/a"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(codeOf([&] { folders.setPath(u"/media/cd"); }), ErrorCode::DeviceUnavailable);
    folders.setPath(u"/home/a");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(folders.path(), u"/home/a");
}

TEST_F(FolderControlsTest, DriveAloneKeepsTheFolderShownOnThatDrive) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    int changes = 0;
    folders.changed.connect([&] { ++changes; });
    folders.setPath(Volume{u"/", u""});
    EXPECT_EQ(folders.path(), u"/home/a");
    EXPECT_EQ(changes, 0);
}

TEST_F(FolderControlsTest, DriveAloneMovesToTheFolderLastShownThereElseItsRoot) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    const Volume usb{u"/media/usb", u"STICK"};
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb");
    folders.setPath(u"/media/usb/docs");
    folders.setPath(Volume{u"/", u""});
    EXPECT_EQ(folders.path(), u"/home/a");  // the folder last shown on "/"
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb/docs");
    EXPECT_EQ(folders.subfolders(), std::vector<std::u16string>{});

    machine.removeFolder(u"/media/usb/docs");  // removed since it was shown
    folders.setPath(Volume{u"/", u""});
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb");
    EXPECT_EQ(folders.subfolders(), std::vector<std::u16string>{});
}

TEST_F(FolderControlsTest, DriveAloneThatCannotBeReadIsNotReady) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    EXPECT_EQ(codeOf([&] {
                  folders.setPath(Volume{u"/media/cd", u""});
              }),
              ErrorCode::DeviceUnavailable);
    machine.removeFolder(u"/media/cd");  // its mount point vanished altogether
    machine.setVolumeReady(u"/media/cd", true);
    EXPECT_EQ(codeOf([&] {
                  folders.setPath(Volume{u"/media/cd", u""});
              }),
              ErrorCode::DeviceUnavailable);
    EXPECT_EQ(folders.path(), u"/home/a");
}

TEST_F(FolderControlsTest, DriveFromPathTakesTheLongestWholeComponentPrefix) {
    DriveList drives(tree);
    drives.initialize(u"/home/a");
    EXPECT_EQ(drives.drive().mountPoint, u"/");
    int changes = 0;
    drives.changed.connect([&] { ++changes; });

    drives.setDriveFromPath(u"/media/usbstick/x");  // not inside /media/usb
    EXPECT_EQ(drives.drive().mountPoint, u"/");
    EXPECT_EQ(changes, 0);

    drives.setDriveFromPath(u"/media/usb/docs");
    EXPECT_EQ(drives.drive().mountPoint, u"/media/usb");
    EXPECT_EQ(drives.driveText(), u"/media/usb [STICK]");
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(codeOf([&] { drives.setDriveFromPath(u"relative/path"); }),
              ErrorCode::DeviceUnavailable);
    EXPECT_EQ(codeOf([&] { drives.setDriveFromPath(u""); }), ErrorCode::DeviceUnavailable);
    EXPECT_EQ(drives.drive().mountPoint, u"/media/usb");
}

}  // namespace
}  // namespace minamori
