#include "handlers/rename/FolderViewRefresh.h"

#include <optional>
#include <vector>

#include "engine/WorkProgress.h"
#include "handlers/browsing/FolderBrowsing.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/Volume.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// A folder path without its last character: for the root of a drive that is the drive alone,
// which leaves the folder list where it is while it shows a folder on that drive.
void setFolderOrDriveAlone(Form1& form, const std::vector<Volume>& volumes,
                           const std::u16string& folder) {
    const Volume* volume = volumeHolding(volumes, folder);
    if (volume != nullptr && volume->mountPoint == folder) {
        form.Dir1.setPath(*volume);
        return;
    }
    form.Dir1.setPath(folder);
}

void setDriveRoot(Form1& form, const std::vector<Volume>& volumes, const std::u16string& folder) {
    const Volume* volume = volumeHolding(volumes, folder);
    if (volume == nullptr) {
        throw PlatformError(ErrorCode::PathNotFound, folder, "no drive holds the folder");
    }
    form.Dir1.setPath(volume->mountPoint);
}

// Reads the file list again; a folder that cannot be read any more (its drive went unready
// meanwhile) is told, and the lists move to the nearest folder that can be.
void rereadOrSettle(Form1& form) {
    try {
        rereadFileList(form);
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::ReadFolderAgain, error));
        settleOnReadableFolder(form, form.Dir1.path());
    }
}

// The three settings one after the other, each real move running the folder handler.
void refreshInThreeSettings(Form1& form, const std::u16string& folder) {
    bool folderListMoved = false;
    bool settingFailed = false;
    const auto attempt = [&](auto&& setting) {
        const std::u16string before = form.Dir1.path();
        try {
            setting();
        } catch (const PlatformError&) {
            settingFailed = true;
            return;
        }
        folderListMoved = folderListMoved || form.Dir1.path() != before;
    };

    std::vector<Volume> volumes;
    attempt([&] { volumes = form.mountedVolumes.volumes(); });
    attempt([&] { setFolderOrDriveAlone(form, volumes, normalizeFolderPath(form.BaseDir)); });
    attempt([&] { setDriveRoot(form, volumes, folder); });
    attempt([&] { setFolderOrDriveAlone(form, volumes, folder); });
    // Each move of the folder list ran the folder handler, which read the file list anew.
    if (folderListMoved && !settingFailed) {
        return;
    }
    rereadOrSettle(form);
}

bool canBeOpened(Form1& form, const std::u16string& folder) {
    try {
        form.platform.checkFolder(folder);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

// What the three settings come to, foreseen from checks of the folders alone.
struct ForeseenSettings {
    // Where the first setting (BaseDir) takes the folder list away to, if it does.
    std::optional<std::u16string> firstStop;
    bool folderListMoves = false;
    bool aSettingFails = false;
};

// Where setting BaseDir's drive alone takes the folder list, shown on another drive: the folder
// last shown on that drive, or its root when that folder is gone; nothing when it fails.
std::optional<std::u16string> currentFolderOfDrive(Form1& form, const Volume& drive) {
    const std::u16string remembered = form.Dir1.lastShownOn(drive.mountPoint);
    if (!remembered.empty()) {
        try {
            form.platform.checkFolder(remembered);
            return remembered;
        } catch (const PlatformError& error) {
            if (error.code() != ErrorCode::PathNotFound) {
                return std::nullopt;
            }
        }
    }
    if (!canBeOpened(form, drive.mountPoint)) {
        return std::nullopt;
    }
    return drive.mountPoint;
}

// The three settings, foreseen while the lists show the folder on its drive; nothing where
// only running them tells what they do.
std::optional<ForeseenSettings> foreseeSettings(Form1& form, const std::u16string& folder) {
    std::vector<Volume> volumes;
    try {
        volumes = form.mountedVolumes.volumes();
    } catch (const PlatformError&) {
        return std::nullopt;
    }
    const std::u16string baseDir = normalizeFolderPath(form.BaseDir);
    const Volume* drive = volumeHolding(volumes, folder);
    const Volume* baseDrive = volumeHolding(volumes, baseDir);
    if (drive == nullptr || baseDrive == nullptr || form.Dir1.path() != folder ||
        form.File1.path() != folder || form.Drive1.drive() != *drive ||
        form.Drive1.drives() != volumes || !canBeOpened(form, folder)) {
        return std::nullopt;
    }
    ForeseenSettings foreseen;
    if (baseDrive->mountPoint == baseDir) {
        // The drive alone: it leaves the folder list on a folder of its own drive.
        if (baseDrive->mountPoint != drive->mountPoint) {
            foreseen.firstStop = currentFolderOfDrive(form, *baseDrive);
            foreseen.aSettingFails = !foreseen.firstStop;
        }
    } else if (baseDir != folder) {
        if (canBeOpened(form, baseDir)) {
            foreseen.firstStop = baseDir;
        } else {
            foreseen.aSettingFails = true;
        }
    }
    if (foreseen.firstStop == folder) {
        foreseen.firstStop.reset();  // no move
    }
    // The root of the folder's drive: a move unless the folder list is there already. At the
    // root itself its check is the folder's own.
    bool rootMoves = false;
    if (foreseen.firstStop || drive->mountPoint != folder) {
        rootMoves = drive->mountPoint == folder || canBeOpened(form, drive->mountPoint);
        foreseen.aSettingFails = foreseen.aSettingFails || !rootMoves;
    }
    foreseen.folderListMoves = foreseen.firstStop || rootMoves;
    // Moving away from the folder and back, the folder list comes to rest on the folder, and
    // the one thing it keeps of the stops between is the folder last shown on each other
    // drive.
    if (foreseen.firstStop) {
        form.Dir1.rememberShown(*foreseen.firstStop);
    }
    if (foreseen.folderListMoves) {
        form.Dir1.rememberShown(folder);
    }
    return foreseen;
}

}  // namespace

void refreshFolderView(Form1& form, const std::u16string& folderPath) {
    // The files were just renamed: no read of the folder view may stop and leave the lists on
    // names of before the renames.
    WorkProgress* const progress = form.progress;
    UnstoppableWork unstoppable(*progress);
    form.progress = &unstoppable;
    const struct Restore {
        Form1& form;
        WorkProgress* progress;
        ~Restore() { form.progress = progress; }
    } restore{form, progress};
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(form.mountedVolumes);
    const std::u16string folder = normalizeFolderPath(folderPath);

    const std::optional<ForeseenSettings> foreseen = foreseeSettings(form, folder);
    if (!foreseen) {
        refreshInThreeSettings(form, folder);
        return;
    }
    // The stops between would each read a folder whose reading the next stop replaces: only
    // the folder itself is read, once, as the last setting reads it.
    if (foreseen->folderListMoves) {
        if (reopenShownFolder(form) || !foreseen->aSettingFails) {
            return;
        }
    }
    rereadOrSettle(form);
}

}  // namespace minamori
