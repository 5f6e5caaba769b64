/*
 * Exercises the file, folder and drive list models over an in-memory machine with a root volume, a
 * USB stick and a drive that is not ready. The lists read through tree, which wraps machine and
 * counts operations, while tests change machine directly to alter folders behind a list's back.
 * After each setting the tests look at the path, the items and the change signals, and check that
 * a failed setting leaves the earlier state in place. What foresee() predicts is compared with a
 * second list that really makes the same settings.
 */
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "support/FaultPlatform.h"
#include "support/MemoryPlatform.h"

namespace minamori {
namespace {

using testing::FaultPlatform;
using testing::MemoryPlatform;
using testing::Operation;

// Runs action and returns the code of the PlatformError it throws; other exceptions pass through.
// If nothing is thrown the test is marked as failed, and the code returned is one that no
// expectation here asks for.
ErrorCode codeOf(const auto& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no PlatformError";
    return ErrorCode::PathFileAccessError;
}

// GoogleTest builds a new fixture for each test, so a folder removed or a volume made ready in one
// test does not carry over to the next.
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
    // Must stay declared after machine: members are initialized in the order of their declaration,
    // and this one is built from machine.
    FaultPlatform tree{machine};  // counts the reads
};

TEST_F(FolderControlsTest, FileListReadsOnRealChangeAndAnswersOnePastTheEnd) {
    FileList files(tree);
    files.initialize(u"/home/b");
    int pathChanges = 0;
    // Connected after initialize(), so the count covers the setPath() calls alone.
    files.pathChanged.connect([&] { ++pathChanges; });

    // The trailing slash is dropped, so the same folder written without it counts as no change
    // further down.
    files.setPath(u"/home/a/");
    EXPECT_EQ(files.path(), u"/home/a");
    ASSERT_EQ(files.listCount(), 2);
    // Indexes start at 0: with two files, 1 is the last item, 2 gives an empty name and 3 throws.
    EXPECT_EQ(files.list(1), u"y.txt");
    EXPECT_EQ(files.list(2), u"");  // one past the last item
    EXPECT_THROW(static_cast<void>(files.list(3)), std::out_of_range);

    const int readsBefore = tree.countOf(Operation::ListFiles);
    files.setPath(u"/home/a");  // the same folder: nothing is read, nothing raised
    EXPECT_EQ(tree.countOf(Operation::ListFiles), readsBefore);
    EXPECT_EQ(pathChanges, 1);

    files.setPath(u"/home/b");
    EXPECT_EQ(files.listCount(), 0);
    // In an empty folder index 0 is already one past the end, so it gives an empty name and does
    // not throw.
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
    // The leading dot hides two of the six names. Case is ignored first, so "_" (U+005F) comes
    // before "a" (U+0061), and the tie between "A.txt" and "a.txt" goes to the smaller code unit.
    const std::vector<std::u16string> shownFiles = {u"_x", u"A.txt", u"a.txt", u"b.txt"};

    FileList files(tree);
    files.initialize(u"/mixed");
    EXPECT_EQ(files.items(), shownFiles);
    // Leaving and coming back forces a second read of /mixed, since setting the folder already
    // shown reads nothing. A file added to the folder being shown is picked up through refresh()
    // instead.
    files.setPath(u"/home/a");
    files.setPath(u"/mixed");
    EXPECT_EQ(files.items(), shownFiles);
    machine.putFile(u"/mixed", u"B.txt");
    files.refresh();
    EXPECT_EQ(files.items(),
              (std::vector<std::u16string>{u"_x", u"A.txt", u"a.txt", u"B.txt", u"b.txt"}));

    FolderList folders(tree);
    folders.initialize(u"/mixed");
    // By bytes "Zeta" would come before "alpha"; with case ignored it comes after.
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
    // The items must survive the failed setting along with the path, or the list would show one
    // folder's name over another's files.
    EXPECT_EQ(files.listCount(), 2);
}

TEST_F(FolderControlsTest, FolderListPathFailuresCarryTheirCodes) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    int changes = 0;
    folders.changed.connect([&] { ++changes; });
    EXPECT_EQ(codeOf([&] { folders.setPath(u"/home/gone"); }), ErrorCode::PathNotFound);
    // A relative path is refused with the code of a missing folder, even though /home/a exists.
    EXPECT_EQ(codeOf([&] { folders.setPath(u"home/a"); }), ErrorCode::PathNotFound);
    // This folder was added to the machine, so it is the unready volume that makes the setting
    // fail, and the code differs from that of a missing folder.
    EXPECT_EQ(codeOf([&] { folders.setPath(u"/media/cd"); }), ErrorCode::DeviceUnavailable);
    folders.setPath(u"/home/a");
    // Three settings threw and the fourth named the folder already shown, so none of them may
    // raise the signal.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(folders.path(), u"/home/a");
}

TEST_F(FolderControlsTest, DriveAloneKeepsTheFolderShownOnThatDrive) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    int changes = 0;
    folders.changed.connect([&] { ++changes; });
    // Passing a Volume instead of a path sets the drive alone. /home/a already lies on "/", so
    // there is nowhere to move.
    folders.setPath(Volume{u"/", u""});
    EXPECT_EQ(folders.path(), u"/home/a");
    EXPECT_EQ(changes, 0);
}

TEST_F(FolderControlsTest, DriveAloneMovesToTheFolderLastShownThereElseItsRoot) {
    FolderList folders(tree);
    folders.initialize(u"/home/a");
    const Volume usb{u"/media/usb", u"STICK"};
    // Nothing has been shown on the stick yet, so the drive alone leads to its root.
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb");
    folders.setPath(u"/media/usb/docs");
    folders.setPath(Volume{u"/", u""});
    EXPECT_EQ(folders.path(), u"/home/a");  // the folder last shown on "/"
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb/docs");
    EXPECT_EQ(folders.subfolders(), std::vector<std::u16string>{});

    machine.removeFolder(u"/media/usb/docs");  // removed since it was shown
    // Moving off the stick first makes the next setting a real return to it, which then has to
    // fall back from the removed folder to the root.
    folders.setPath(Volume{u"/", u""});
    folders.setPath(usb);
    EXPECT_EQ(folders.path(), u"/media/usb");
    // docs was the only subfolder of the stick, so the list must have been read again to come out
    // empty.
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
    // The volume is ready by now, so the missing mount point is what fails. For a drive alone that
    // still gives DeviceUnavailable, whereas a missing folder set by its path gives PathNotFound.
    EXPECT_EQ(codeOf([&] {
                  folders.setPath(Volume{u"/media/cd", u""});
              }),
              ErrorCode::DeviceUnavailable);
    EXPECT_EQ(folders.path(), u"/home/a");
}

// The folder list foresees a run of settings from checks alone, and its answer is what making
// them does: where it ends, the folders shown on the way, whether one fails, and (passed
// through) the folder last shown on each drive.
TEST_F(FolderControlsTest, ForeseesWhatARunOfSettingsDoes) {
    using Setting = FolderList::Setting;
    using Names = std::vector<std::u16string>;
    const Volume system{u"/", u""};
    const Volume usb{u"/media/usb", u"STICK"};
    const Volume cd{u"/media/cd", u""};
    const std::function<void()> nothing = [] {};
    // Each row is a run of settings starting from /home/a. A setting that changes nothing adds no
    // stop, and one that fails sets fails without ending the run: /home/gone followed by /home/b
    // still ends at /home/b.
    const struct {
        const char* label;
        Names shownBefore;  // from /home/a, and back to it
        std::function<void()> meanwhile;
        std::vector<Setting> settings;
        std::u16string end;
        Names stops;
        bool fails;
    } kCases[] = {
        {"away and back",
         {},
         nothing,
         {u"/home/b", u"/home/a/"},
         u"/home/a",
         {u"/home/b", u"/home/a"},
         false},
        {"the folder shown", {}, nothing, {u"/home/a"}, u"/home/a", {}, false},
        {"the drive shown, alone", {}, nothing, {system}, u"/home/a", {}, false},
        {"a drive alone, a folder shown there before",
         {u"/media/usb/docs"},
         nothing,
         {usb},
         u"/media/usb/docs",
         {u"/media/usb/docs"},
         false},
        {"a drive alone after a stop on it in the same run",
         {},
         nothing,
         {u"/media/usb/docs", u"/", usb},
         u"/media/usb/docs",
         {u"/media/usb/docs", u"/", u"/media/usb/docs"},
         false},
        {"a root, then the drive left alone",
         {},
         nothing,
         {u"/media/usb", system},
         u"/home/a",
         {u"/media/usb", u"/home/a"},
         false},
        {"a missing folder, then one that is there",
         {},
         nothing,
         {u"/home/gone", u"/home/b"},
         u"/home/b",
         {u"/home/b"},
         true},
        {"a relative path", {}, nothing, {u"home/b"}, u"/home/a", {}, true},
        {"a drive that is not ready", {}, nothing, {cd, u"/"}, u"/", {u"/"}, true},
        // Last: the folder stays removed for the rows after it.
        {"a drive alone, the folder shown there removed since",
         {u"/media/usb/docs"},
         [this] { machine.removeFolder(u"/media/usb/docs"); },
         {usb},
         u"/media/usb",
         {u"/media/usb"},
         false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FolderList foreseeing(tree);
        FolderList running(tree);
        // Both lists get the same history, so any later difference comes from foreseeing against
        // really making the settings.
        for (FolderList* folders : {&foreseeing, &running}) {
            folders->initialize(u"/home/a");
            for (const auto& folder : row.shownBefore) {
                folders->setPath(folder);
            }
            // Gives all rows the same start, while the folders in shownBefore stay remembered as
            // last shown on their drives.
            folders->setPath(u"/home/a");
        }
        // Runs once the history is set and before anything is foreseen, so a folder can vanish
        // after it was shown.
        row.meanwhile();
        int changes = 0;
        foreseeing.changed.connect([&] { ++changes; });
        // Taken after the setup, whose own reads must not count.
        const int readsBefore = tree.countOf(Operation::ListSubfolders);

        // The answer must take in stops made within the run itself. For /media/usb/docs, "/", then
        // the stick alone, this list has never shown docs, yet the run has to end there after
        // three stops.
        const FolderList::Passage passage = foreseeing.foresee(row.settings);

        EXPECT_EQ(passage.end, row.end);
        EXPECT_EQ(passage.stops, row.stops);
        EXPECT_EQ(passage.fails, row.fails);
        EXPECT_EQ(tree.countOf(Operation::ListSubfolders), readsBefore);  // nothing read
        EXPECT_EQ(foreseeing.path(), u"/home/a");
        EXPECT_EQ(changes, 0);

        // Made one after the other, the settings do what was foreseen.
        Names shown;
        // The path is read inside the signal, so it must already be the new one when changed is
        // raised.
        running.changed.connect([&] { shown.push_back(running.path()); });
        bool failed = false;
        for (const Setting& setting : row.settings) {
            // Caught for each setting, not around the loop, so that the settings after a failed
            // one are still made.
            try {
                // A Setting holds either a path or a Volume, and the visit picks the setPath()
                // overload for the one it holds.
                std::visit([&](const auto& target) { running.setPath(target); }, setting);
            } catch (const PlatformError&) {
                failed = true;
            }
        }
        EXPECT_EQ(running.path(), passage.end);
        EXPECT_EQ(shown, passage.stops);
        EXPECT_EQ(failed, passage.fails);
        foreseeing.passThrough(passage);
        // The unready drive is compared too: a failed move must leave the same memory behind in
        // both lists.
        for (const Volume& drive : {system, usb, cd}) {
            EXPECT_EQ(foreseeing.lastShownOn(drive.mountPoint),
                      running.lastShownOn(drive.mountPoint))
                << toUtf8(drive.mountPoint);
        }
        EXPECT_EQ(foreseeing.path(), u"/home/a");  // passed through, not shown
    }
}

TEST_F(FolderControlsTest, DriveFromPathTakesTheLongestWholeComponentPrefix) {
    DriveList drives(tree);
    drives.initialize(u"/home/a");
    EXPECT_EQ(drives.drive().mountPoint, u"/");
    int changes = 0;
    drives.changed.connect([&] { ++changes; });

    // As plain text "/media/usb" is a prefix of this path, but it ends in the middle of a
    // component, so only "/" holds it. That drive is already set, hence no signal. The folder was
    // never added to the machine, so the path need not exist.
    drives.setDriveFromPath(u"/media/usbstick/x");  // not inside /media/usb
    EXPECT_EQ(drives.drive().mountPoint, u"/");
    EXPECT_EQ(changes, 0);

    // Both "/" and "/media/usb" hold this path, and the longer mount point wins.
    drives.setDriveFromPath(u"/media/usb/docs");
    EXPECT_EQ(drives.drive().mountPoint, u"/media/usb");
    EXPECT_EQ(drives.driveText(), u"/media/usb [STICK]");
    EXPECT_EQ(changes, 1);

    // No mount point holds a relative or an empty path, so the call throws and the drive set
    // before stays.
    EXPECT_EQ(codeOf([&] { drives.setDriveFromPath(u"relative/path"); }),
              ErrorCode::DeviceUnavailable);
    EXPECT_EQ(codeOf([&] { drives.setDriveFromPath(u""); }), ErrorCode::DeviceUnavailable);
    EXPECT_EQ(drives.drive().mountPoint, u"/media/usb");
}

}  // namespace
}  // namespace minamori
