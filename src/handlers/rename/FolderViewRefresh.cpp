#include "handlers/rename/FolderViewRefresh.h"

#include <variant>
#include <vector>

#include "handlers/browsing/FolderBrowsing.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/Volume.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// A folder path without its last character: for the root of a drive that is the drive alone,
// which leaves the folder list where it is while it shows a folder on that drive.
FolderList::Setting folderOrDriveAlone(const std::vector<Volume>& volumes,
                                       const std::u16string& folder) {
    const Volume* volume = volumeHolding(volumes, folder);
    if (volume != nullptr && volume->mountPoint == folder) {
        return *volume;
    }
    return folder;
}

// The three settings of the refresh: BaseDir, the root of the folder's drive, the folder. A
// folder on no drive has no root to go to: the empty path stands for it, which every setting
// refuses.
std::vector<FolderList::Setting> refreshSettings(Form1& form, const std::vector<Volume>& volumes,
                                                 const std::u16string& folder) {
    const Volume* drive = volumeHolding(volumes, folder);
    return {folderOrDriveAlone(volumes, normalizeFolderPath(form.BaseDir)),
            drive == nullptr ? std::u16string() : drive->mountPoint,
            folderOrDriveAlone(volumes, folder)};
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

bool canBeOpened(Form1& form, const std::u16string& folder) {
    try {
        form.platform.checkFolder(folder);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

// The three lists show the folder, on its drive, and BaseDir lies on a drive: every stop of
// the settings then runs the folder handler on lists that the next stop moves on from, so
// that only where the folder list ends and what it keeps of the stops can be seen afterwards.
bool listsShowFolder(Form1& form, const std::vector<Volume>& volumes,
                     const std::u16string& folder) {
    const Volume* drive = volumeHolding(volumes, folder);
    return drive != nullptr &&
           volumeHolding(volumes, normalizeFolderPath(form.BaseDir)) != nullptr &&
           form.Dir1.path() == folder && form.File1.path() == folder &&
           form.Drive1.drive() == *drive && form.Drive1.drives() == volumes &&
           canBeOpened(form, folder);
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

    bool settingFailed = false;
    std::vector<Volume> volumes;
    try {
        volumes = form.mountedVolumes.volumes();
    } catch (const PlatformError&) {
        settingFailed = true;
    }
    const std::vector<FolderList::Setting> settings = refreshSettings(form, volumes, folder);

    // Where the lists show the folder and the settings bring the folder list back to it, the
    // stops between would each read a folder whose reading the next stop replaces: the folder
    // list only passes through them, and the folder itself is read once, as the last setting
    // reads it.
    if (!settingFailed && listsShowFolder(form, volumes, folder)) {
        const FolderList::Passage passage = form.Dir1.foresee(settings);
        if (passage.end == folder) {
            if (!passage.stops.empty()) {
                form.Dir1.passThrough(passage);
                if (reopenShownFolder(form) || !passage.fails) {
                    return;
                }
            }
            rereadOrSettle(form);
            return;
        }
    }

    // Otherwise the settings are made one after the other, each real move running the folder
    // handler.
    bool folderListMoved = false;
    for (const FolderList::Setting& setting : settings) {
        const std::u16string before = form.Dir1.path();
        try {
            std::visit([&form](const auto& target) { form.Dir1.setPath(target); }, setting);
        } catch (const PlatformError&) {
            settingFailed = true;
            continue;
        }
        folderListMoved = folderListMoved || form.Dir1.path() != before;
    }
    // Each move of the folder list ran the folder handler, which read the file list anew.
    if (folderListMoved && !settingFailed) {
        return;
    }
    rereadOrSettle(form);
}

}  // namespace minamori
