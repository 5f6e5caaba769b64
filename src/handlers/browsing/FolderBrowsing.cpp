#include "handlers/browsing/FolderBrowsing.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/Volume.h"
#include "rules/WorkProgress.h"

namespace minamori {
namespace {

// The folder that holds folder; "" above the root or for a relative path.
std::u16string parentFolder(const std::u16string& folder) {
    const std::size_t slash = folder.find_last_of(u'/');
    if (slash == std::u16string::npos || folder == u"/") {
        return {};
    }
    if (slash == 0) {
        return u"/";
    }
    return folder.substr(0, slash);
}

// Steps 1 and 2 of the drive handler. Setting the drive alone leaves the folder list where it
// is when it already shows a folder of that drive.
void showFolderOfChosenDrive(Form1& form) {
    form.Dir1.setPath(form.Drive1.drive());
    form.LastGoodPath = form.Dir1.path();
}

// The fallback for a drive that is not ready: back to the last good folder and its drive, then
// the failed steps once more. The nested run of the drive handler that the drive change causes
// finds the folder list already there and changes nothing.
void fallBackTo(Form1& form, const std::u16string& lastGood) {
    form.Dir1.setPath(lastGood);
    form.Drive1.setDriveFromPath(lastGood);
    showFolderOfChosenDrive(form);
}

// A folder list can open a folder that lies on another volume than the chosen drive (a mount
// point is an ordinary subfolder). The drive list then follows it, before the drive handler
// would take the folder list back to the chosen drive.
void followFolderWithDriveList(Form1& form) {
    const Volume* holder = volumeHolding(form.Drive1.drives(), form.Dir1.path());
    if (holder != nullptr && *holder == form.Drive1.drive()) {
        return;
    }
    try {
        form.Drive1.setDriveFromPath(form.Dir1.path());
    } catch (const PlatformError&) {
        // No mounted volume holds the folder: the drive list keeps its drive.
    }
}

// Reads the folder list's folder into the file list under the progress. False when the user
// stopped the read; nothing changed then.
bool readFolderOfFolderList(Form1& form) {
    if (normalizeFolderPath(form.Dir1.path()) == form.File1.path()) {
        return true;  // shown already: nothing to read
    }
    std::optional<FileList::Reading> reading;
    {
        ProgressScope progress(*form.progress, WorkKind::FolderRead, 0);
        reading = form.File1.readInSteps(
            form.Dir1.path(), [&progress](std::size_t found) { return progress.advance(found); });
    }
    if (!reading) {
        return false;
    }
    form.File1.show(std::move(*reading));
    return true;
}

}  // namespace

void rereadFileList(Form1& form) {
    std::optional<FileList::Reading> reading;
    {
        ProgressScope progress(*form.progress, WorkKind::FolderReadAgain, 0);
        reading = form.File1.readInSteps(form.File1.path(), [&progress](std::size_t found) {
            progress.advance(found);
            return false;
        });
    }
    form.File1.showAgain(std::move(*reading));
}

void settleOnReadableFolder(Form1& form, const std::u16string& start) {
    for (std::u16string folder = start; !folder.empty(); folder = parentFolder(folder)) {
        try {
            form.Dir1.setPath(folder);
            form.Drive1.setDriveFromPath(form.Dir1.path());
            form.File1.setPath(form.Dir1.path());
            form.LastGoodPath = form.Dir1.path();
            return;
        } catch (const PlatformError&) {
            // Not readable either: one folder up.
        }
    }
}

namespace {

// The folder shown could not be read after all: as the folder handler's settling after a move,
// the folder is read once more and then gives way to the nearest readable one above it.
void settleAfterFailedRead(Form1& form) {
    const std::u16string folder = form.Dir1.path();
    try {
        form.Dir1.setPath(folder);
        form.Drive1.setDriveFromPath(folder);
        form.File1.refresh();
        onFile1PathChange(form);
        form.LastGoodPath = form.Dir1.path();
    } catch (const PlatformError&) {
        settleOnReadableFolder(form, parentFolder(folder));
    }
}

}  // namespace

void onDrive1Change(Form1& form) {
    try {
        showFolderOfChosenDrive(form);
        return;
    } catch (const PlatformError& error) {
        if (error.code() != ErrorCode::DeviceUnavailable) {
            return;  // any other failure ends the handler silently, nothing restored
        }
    }
    // Before the handler has ever completed there is no last good folder; the folder list's
    // own folder takes its place.
    const std::u16string lastGood =
        form.LastGoodPath.empty() ? form.Dir1.path() : form.LastGoodPath;
    try {
        fallBackTo(form, lastGood);
    } catch (const PlatformError&) {
        settleOnReadableFolder(form, lastGood);
    }
}

void onDir1Change(Form1& form) {
    try {
        if (!readFolderOfFolderList(form)) {
            // Stopped by the user: the three lists go back to the folder whose files the file
            // list still shows (or, should it be gone meanwhile, the nearest readable one).
            settleOnReadableFolder(form, form.File1.path());
        }
    } catch (const PlatformError&) {
        settleOnReadableFolder(form, form.Dir1.path());
    }
    form.PendingRename = 0;
    form.blankProvisionalNames();
}

bool reopenShownFolder(Form1& form) {
    if (normalizeFolderPath(form.Dir1.path()) != form.File1.path()) {
        onDir1Change(form);  // the file list is elsewhere: the handler itself moves it
        return false;
    }
    bool read = false;
    try {
        // One pass over the folder for both lists.
        std::optional<FileList::Reading> reading;
        std::vector<std::u16string> subfolders;
        {
            ProgressScope progress(*form.progress, WorkKind::FolderRead, 0);
            reading = form.File1.readWithSubfoldersInSteps(
                form.Dir1.path(),
                [&progress](std::size_t found) { return progress.advance(found); }, subfolders);
        }
        if (reading) {
            form.Dir1.refresh(std::move(subfolders));
            form.File1.showAgain(std::move(*reading));
            read = true;
            onFile1PathChange(form);
        }
    } catch (const PlatformError&) {
        if (!read) {
            settleAfterFailedRead(form);
        }
    }
    form.PendingRename = 0;
    form.blankProvisionalNames();
    return read;
}

void onF5KeyPress(Form1& form) {
    try {
        form.Dir1.refresh();
        rereadFileList(form);
    } catch (const PlatformError&) {
        settleOnReadableFolder(form, form.Dir1.path());
    }
    form.PendingRename = 0;
    form.blankProvisionalNames();
}

void onFile1PathChange(Form1& form) {
    followFolderWithDriveList(form);
    onDrive1Change(form);
}

}  // namespace minamori
