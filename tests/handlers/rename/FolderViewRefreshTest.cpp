/*
 * Checks the single-pass refreshFolderView against a slower, step-by-step model written out here.
 * Each case builds two identical in-memory machines with a window on each, changes both disks in
 * the same way, runs one version of the refresh on each and compares the resulting states field by
 * field. A second test drives a whole commit through the command handler and counts which folders
 * the platform was asked to read. Platform calls go through a fault layer that both counts them
 * and can make one fail, so results and cost are checked on the same run.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/browsing/FolderBrowsing.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "support/FaultPlatform.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"
#include "texts/Catalogue.h"
#include "wiring/Handlers.h"

namespace minamori {
namespace {

using testing::FaultPlatform;
using testing::MemoryPlatform;
using testing::Operation;
using Names = std::vector<std::u16string>;
using Access = MemoryPlatform::Access;

// The refresh as the folder list takes it step by step: BaseDir without its last character,
// the root of the folder's drive, the folder without its last character (a drive root so
// written is the drive alone), each real move running the folder handler; where none moved or
// one failed, the file list is read again, and a failure of that is told.
void refreshInThreeSettings(Form1& form, const std::u16string& folderPath) {
    // Callers pass the folder with a trailing slash, while mount points and Dir1 paths are
    // compared here without one, so the path is normalized once before any comparison.
    const std::u16string folder = normalizeFolderPath(folderPath);
    bool moved = false;
    bool failed = false;
    std::vector<Volume> volumes;
    // Runs one setting and notes its outcome without stopping the sequence: after a PlatformError
    // the later settings are still tried, each from wherever Dir1 then stands. Exceptions of other
    // types pass through to the test.
    const auto attempt = [&](const std::function<void()>& setting) {
        const std::u16string before = form.Dir1.path();
        try {
            setting();
        } catch (const PlatformError&) {
            // Returns before the comparison below, so a setting that threw does not count as a
            // move. The failure alone is enough to force the reread at the end.
            failed = true;
            return;
        }
        moved = moved || form.Dir1.path() != before;
    };
    // Picks the overload of setPath by exact match with a mount point. With the stick mounted at
    // /media/usb, the path /media/usb goes in as the Volume, while /media/usb/docs is held by the
    // same volume but differs from its mount point and goes in as a path.
    const auto setFolderOrDriveAlone = [&](const std::u16string& path) {
        const Volume* volume = volumeHolding(volumes, path);
        if (volume != nullptr && volume->mountPoint == path) {
            form.Dir1.setPath(*volume);
        } else {
            form.Dir1.setPath(path);
        }
    };
    // Must come first, since the later settings search this list. If reading it throws, the list
    // stays empty, failed is set, and the settings go on with no volume to find.
    attempt([&] { volumes = form.mountedVolumes.volumes(); });
    attempt([&] { setFolderOrDriveAlone(normalizeFolderPath(form.BaseDir)); });
    // The drive is looked up from the target folder and not from Dir1, which the setting before
    // may have left on BaseDir's drive.
    attempt([&] {
        const Volume* volume = volumeHolding(volumes, folder);
        if (volume == nullptr) {
            throw PlatformError(ErrorCode::PathNotFound, folder, "no drive");
        }
        // The mount point is passed as a path on purpose, so that this step asks for the root
        // itself; the Volume overload used above for a drive alone is a different request.
        form.Dir1.setPath(volume->mountPoint);
    });
    attempt([&] { setFolderOrDriveAlone(folder); });
    // For the folder /home/u/photos with BaseDir /home/u/, the path goes to /home/u, then /, then
    // back to /home/u/photos: moved is true, nothing failed, and the last move has already run the
    // folder handler. If each setting finds the path already in place, as can happen on a drive's
    // root, moved stays false and the files still have to be read.
    if (moved && !failed) {
        return;
    }
    try {
        rereadFileList(form);
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::ReadFolderAgain, error));
        // Starts from the path Dir1 has now and not from the requested folder, because a failed
        // setting can leave the list somewhere else, such as the drive's root.
        settleOnReadableFolder(form, form.Dir1.path());
    }
}

// Everything a refresh leaves behind that the user or a later handler can see.
struct ViewState {
    std::u16string drive;
    std::vector<std::u16string> drives;
    std::u16string folder;
    Names subfolders;
    std::vector<std::u16string> lastShownOnEachDrive;
    std::u16string filesPath;
    Names files;
    // Only whether a folder is held is kept: the two windows work on separate machines, so their
    // pointers would differ even when the states agree.
    bool folderHeld = false;
    Names newNames;
    int pendingRename = 0;
    std::u16string text1;
    std::u16string lastGoodPath;
    int checkIndex = 0;
    std::u16string collidingName;
    int collisionFound = 0;
    Names told;

    // Memberwise, so a field added to the struct is compared without further work; stateOf must
    // still fill it, and PrintTo must print it for a failure to be readable.
    bool operator==(const ViewState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ on two states fails, so it
// has to stay in the namespace of ViewState.
void PrintTo(const ViewState& state, std::ostream* out) {
    const auto names = [out](const char* label, const Names& list) {
        *out << "\n  " << label << ":";
        // The brackets make empty entries visible: the names x, y and an empty one print as [x]
        // [y] [].
        for (const auto& name : list) {
            *out << " [" << toUtf8(name) << "]";
        }
    };
    *out << "\n  drive: " << toUtf8(state.drive) << "\n  folder: " << toUtf8(state.folder)
         << "\n  files of: " << toUtf8(state.filesPath) << " held " << state.folderHeld
         << "\n  LastGoodPath: " << toUtf8(state.lastGoodPath)
         << "\n  PendingRename: " << state.pendingRename << " Text1: " << toUtf8(state.text1)
         << " CheckIndex " << state.checkIndex << " CollisionFound " << state.collisionFound
         << " CollidingName " << toUtf8(state.collidingName);
    names("drives", state.drives);
    names("subfolders", state.subfolders);
    names("last shown on each drive", state.lastShownOnEachDrive);
    names("files", state.files);
    names("NewNames", state.newNames);
    names("told", state.told);
}

ViewState stateOf(const Form1& form, const testing::RecordingMessages& messages) {
    // Designated initializers must follow the order in which the fields are declared. The three
    // lists left empty here are filled by the loops below.
    ViewState state{.drive = form.Drive1.driveText(),
                    .drives = {},
                    .folder = form.Dir1.path(),
                    .subfolders = form.Dir1.subfolders(),
                    .lastShownOnEachDrive = {},
                    .filesPath = form.File1.path(),
                    .files = form.File1.items(),
                    .folderHeld = form.File1.heldFolder() != nullptr,
                    .newNames = form.NewNames,
                    .pendingRename = form.PendingRename,
                    .text1 = form.Text1.text(),
                    .lastGoodPath = form.LastGoodPath,
                    .checkIndex = form.CheckIndex,
                    .collidingName = form.CollidingName,
                    .collisionFound = form.CollisionFound,
                    .told = {}};
    // Both lists grow together, so the same index in each belongs to the same drive.
    for (const Volume& volume : form.Drive1.drives()) {
        state.drives.push_back(volume.text());
        state.lastShownOnEachDrive.push_back(form.Dir1.lastShownOn(volume.mountPoint));
    }
    // Notices are compared by the text the user would read, so two that differ in some other way
    // but read the same count as equal.
    for (const Notice& notice : messages.told) {
        state.told.push_back(messageText(notice));
    }
    return state;
}

// A machine of three drives: the system, a stick at /media/usb and a disc at /media/cd.
void buildMachine(MemoryPlatform& machine) {
    // The mount points nest: /media/usb/docs begins with both / and /media/usb, so finding the
    // right drive takes more than a matching prefix.
    machine.addVolume(u"/");
    machine.addVolume(u"/media/usb", u"STICK");
    machine.addVolume(u"/media/cd", u"DISC");
    for (const auto* folder : {u"/home/u/photos/2024", u"/home/u/work", u"/media/usb/docs",
                               u"/media/usb/old", u"/media/cd/music", u"/media/usb/photos"}) {
        machine.addFolder(folder);
    }
    // The same two names go into each of these folders, so a file list alone does not show which
    // folder it came from; filesPath in the compared state does.
    for (const auto* folder : {u"/home/u", u"/home/u/photos", u"/media/usb", u"/media/usb/docs",
                               u"/media/usb/photos", u"/media/cd/music", u"/"}) {
        machine.putFile(folder, u"a.txt");
        machine.putFile(folder, u"b.txt");
    }
}

// One side of the comparison: a machine and a window on the folder, with provisional names.
struct Side {
    // The members, the form included, are constructed before this body runs, so the form starts
    // over an empty machine. Handlers are connected last, when the disk is complete.
    explicit Side(const std::function<void(MemoryPlatform&)>& extra) {
        buildMachine(machine);
        extra(machine);
        connectHandlers(form);
    }

    // The order of these four matters: members are constructed from top to bottom, and each of the
    // later ones that takes an earlier one needs it to exist already. Destruction runs the other
    // way, so the form goes first.
    MemoryPlatform machine;
    FaultPlatform platform{machine};
    testing::RecordingMessages messages;
    Form1 form{platform, messages};
};

// The single pass must leave exactly what the three settings leave: on every kind of folder
// and BaseDir, with the disk changed since the folder was read, and where a setting fails.
TEST(FolderViewRefresh, EndsAsTheThreeSettingsDo) {
    const std::function<void(MemoryPlatform&)> nothing = [](MemoryPlatform&) {};
    const struct {
        const char* label;
        std::u16string folder;
        std::u16string baseDir;
        std::vector<std::u16string> shownBefore;         // folders the folder list showed earlier
        std::function<void(MemoryPlatform&)> meanwhile;  // after the folder was read
        bool mountTableFails;
    } kCases[] = {
        {"BaseDir above the folder", u"/home/u/photos", u"/home/u/", {}, nothing, false},
        {"the folder is BaseDir", u"/home/u/photos", u"/home/u/photos/", {}, nothing, false},
        {"BaseDir is the drive's root", u"/home/u/photos", u"/", {}, nothing, false},
        {"BaseDir gone", u"/home/u/photos", u"/home/gone/", {}, nothing, false},
        {"BaseDir on another drive", u"/media/usb/photos", u"/home/u/work/", {}, nothing, false},
        {"BaseDir is another drive's root, a folder shown there before",
         u"/home/u/photos",
         u"/media/usb/",
         {u"/media/usb/docs"},
         nothing,
         false},
        {"BaseDir is another drive's root, the folder shown there gone since",
         u"/home/u/photos",
         u"/media/usb/",
         {u"/media/usb/old"},
         [](MemoryPlatform& machine) { machine.removeFolder(u"/media/usb/old"); },
         false},
        {"BaseDir is another drive's root, nothing shown there",
         u"/home/u/photos",
         u"/media/usb/",
         {},
         nothing,
         false},
        {"BaseDir's drive went unready",
         u"/home/u/photos",
         u"/media/cd/music/",
         {},
         [](MemoryPlatform& machine) { machine.setVolumeReady(u"/media/cd", false); },
         false},
        {"BaseDir is the root of a drive gone unready",
         u"/home/u/photos",
         u"/media/cd/",
         {u"/media/cd/music"},
         [](MemoryPlatform& machine) { machine.setVolumeReady(u"/media/cd", false); },
         false},
        {"the folder is a drive's root, BaseDir the same",
         u"/media/usb",
         u"/media/usb/",
         {},
         nothing,
         false},
        {"the folder is a drive's root, BaseDir elsewhere",
         u"/media/usb",
         u"/home/u/",
         {},
         nothing,
         false},
        {"the folder is the system's root", u"/", u"/home/u/", {}, nothing, false},
        {"the root of the folder's drive unreadable",
         u"/media/usb/photos",
         u"/home/u/",
         {},
         [](MemoryPlatform& machine) { machine.addFolder(u"/media/usb", Access::Unreadable); },
         false},
        {"the root unreadable, the folder is BaseDir",
         u"/media/usb/photos",
         u"/media/usb/photos/",
         {},
         [](MemoryPlatform& machine) { machine.addFolder(u"/media/usb", Access::Unreadable); },
         false},
        {"the folder vanished",
         u"/media/usb/photos",
         u"/home/u/",
         {},
         [](MemoryPlatform& machine) { machine.removeFolder(u"/media/usb/photos"); },
         false},
        {"the folder's drive went unready",
         u"/media/usb/photos",
         u"/home/u/",
         {},
         [](MemoryPlatform& machine) { machine.setVolumeReady(u"/media/usb", false); },
         false},
        {"the folder unreadable, BaseDir the same",
         u"/media/usb/photos",
         u"/media/usb/photos/",
         {},
         [](MemoryPlatform& machine) {
             // The folder exists already; adding it again with this access is how a row makes it
             // unreadable after it was shown.
             machine.addFolder(u"/media/usb/photos", Access::Unreadable);
         },
         false},
        {"the drive's root vanished under the folder shown, BaseDir the root",
         u"/media/usb",
         u"/media/usb/",
         {},
         [](MemoryPlatform& machine) { machine.setVolumeReady(u"/media/usb", false); },
         false},
        {"the mount table cannot be read", u"/home/u/photos", u"/home/u/", {}, nothing, true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        // Fresh machines for each row, so that removed folders, unready drives and faults do not
        // carry over into the next.
        Side single(nothing);
        Side stepwise(nothing);
        for (Side* side : {&single, &stepwise}) {
            Form1& form = side->form;
            form.BaseDir = row.baseDir;
            // These visits come before the row's own folder, so the window ends on that folder
            // while the list has something to remember for the other drive, as reported by
            // lastShownOn.
            for (const auto& folder : row.shownBefore) {
                form.Dir1.setPath(folder);
            }
            form.Dir1.setPath(row.folder);
            // Shows that the connected handler made the file list follow the folder list. Without
            // that the comparison would start from the wrong state, so a failure here ends the
            // whole test and not just the row.
            ASSERT_EQ(form.File1.path(), row.folder);
            // The disk changes under the window: a new file and a new subfolder.
            if (!row.folder.starts_with(u"/media/cd")) {
                side->machine.addFolder(joinPath(row.folder, u"new folder"));
                // Makes a stale list recognizable: one read before this holds a.txt and b.txt, one
                // read afterwards also holds new.txt.
                side->machine.putFile(row.folder, u"new.txt");
            }
            // Comes after the additions, so that nothing is put below a folder once the row has
            // removed it or made its drive unready.
            row.meanwhile(side->machine);
            if (row.mountTableFails) {
                // Set after the folder was shown, so the fault meets the refresh and not the
                // preparation.
                side->platform.failOn(Operation::Volumes, u"", ErrorCode::DeviceUnavailable);
            }
            // Set after the last setPath, so that whatever the folder handler does to these
            // fields, they hold known, non-default values when the refresh begins. Whether the
            // refresh keeps or resets each one then shows in the comparison.
            form.NewNames = {u"x", u"y", u""};
            form.PendingRename = 1;
            form.Text1.setText(u"x\r\ny\r\n");
            form.CheckIndex = 2;
            form.CollidingName = u"y";
            form.CollisionFound = 1;
        }

        refreshFolderView(single.form, withTrailingSlash(row.folder));
        refreshInThreeSettings(stepwise.form, withTrailingSlash(row.folder));

        EXPECT_EQ(stateOf(single.form, single.messages), stateOf(stepwise.form, stepwise.messages));
        // The counts include the preparation, but that was the same on both sides, so a difference
        // comes from the refresh. Fewer reads are allowed, more are not.
        EXPECT_LE(single.platform.callCount(Operation::Volumes),
                  stepwise.platform.callCount(Operation::Volumes));
        EXPECT_LE(single.platform.countOf(Operation::ListFiles),
                  stepwise.platform.countOf(Operation::ListFiles));
    }
}

// A commit in a folder below BaseDir, and in one on another drive than BaseDir: the mount
// table is read once, the folder's files and subfolders once each, and nothing else is listed
// (neither BaseDir nor the drive's root); no folder is even looked at but the folder, the root
// of its drive and BaseDir.
TEST(FolderViewRefresh, CommitReadsOnlyTheFolderAndTheMountTableOnce) {
    const struct {
        const char* label;
        std::u16string folder;
        std::u16string baseDir;
        std::u16string driveRoot;
    } kCases[] = {
        {"below BaseDir", u"/home/u/photos", u"/home/u/", u"/"},
        {"on another drive than BaseDir", u"/media/usb/photos", u"/home/u/", u"/media/usb"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        Side side([](MemoryPlatform&) {});
        Form1& form = side.form;
        form.BaseDir = row.baseDir;
        form.Dir1.setPath(row.folder);
        ASSERT_EQ(form.File1.items(), (Names{u"a.txt", u"b.txt"}));
        // One name for each of the two listed files, and an empty one at the end.
        form.NewNames = {u"c.txt", u"d.txt", u""};
        form.PendingRename = 1;
        // Forgets the calls made while the window was set up, so that the paths checked below are
        // those of the commit alone.
        side.platform.clearCalls();
        // Taken as a starting value and subtracted later, so the check does not depend on whether
        // clearCalls resets this count.
        const int mountTableReads = side.platform.callCount(Operation::Volumes);

        onCommand2Click(form);

        EXPECT_EQ(side.platform.callCount(Operation::Volumes) - mountTableReads, 1);
        // The whole list is compared, so a second read of the same folder fails the test just as a
        // read of another folder does.
        EXPECT_EQ(side.platform.pathsOf(Operation::ListFiles), (Names{row.folder}));
        EXPECT_EQ(side.platform.pathsOf(Operation::ListSubfolders), (Names{row.folder}));
        // Limits which folders may be checked, not how often: repeated checks pass, and so does a
        // folder that was not checked at all.
        for (const auto& folder : side.platform.pathsOf(Operation::CheckFolder)) {
            EXPECT_TRUE(folder == row.folder || folder == row.driveRoot ||
                        folder == normalizeFolderPath(row.baseDir))
                << toUtf8(folder);
        }
        // The new names can only appear if the files were listed after the renames, so the one
        // listing allowed above has to come at that point.
        EXPECT_EQ(form.File1.items(), (Names{u"c.txt", u"d.txt"}));
        EXPECT_EQ(form.Dir1.path(), row.folder);
        EXPECT_EQ(form.LastGoodPath, row.folder);
        EXPECT_TRUE(side.messages.told.empty());
    }
}

}  // namespace
}  // namespace minamori
