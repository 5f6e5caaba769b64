#include "handlers/rename/FolderViewRefresh.h"

#include <vector>

#include "form/WorkProgress.h"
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
    const std::u16string folder = normalizeFolderPath(folderPath);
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
    try {
        rereadFileList(form);
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::ReadFolderAgain, error));
        // The folder shown cannot be read any more (its drive went unready meanwhile): the
        // lists move to the nearest folder that can be.
        settleOnReadableFolder(form, form.Dir1.path());
    }
}

}  // namespace minamori
