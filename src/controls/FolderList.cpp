#include "controls/FolderList.h"

#include <utility>

#include "controls/NameOrder.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori {

FolderList::FolderList(Platform& platform)
    : platform_(platform),
      ownVolumes_(std::make_unique<VolumeSnapshot>(platform)),
      volumes_(*ownVolumes_) {}

void FolderList::initialize(const std::u16string& path) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    show(normalizeFolderPath(path));
}

void FolderList::setPath(const std::u16string& path) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    if (!isAbsolutePath(path)) {
        throw PlatformError(ErrorCode::PathNotFound, path, "not an absolute path");
    }
    std::u16string folder = normalizeFolderPath(path);
    platform_.checkFolder(folder);
    if (folder == path_) {
        return;
    }
    show(std::move(folder));
    changed.emit();
}

void FolderList::setPath(const Volume& driveAlone) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    const std::vector<Volume> volumes = volumes_.volumes();
    const Volume* holder = volumeHolding(volumes, path_);
    if (holder != nullptr && holder->mountPoint == driveAlone.mountPoint) {
        return;  // the folder shown is the drive's current folder
    }
    auto remembered = lastShownOnDrive_.find(driveAlone.mountPoint);
    if (remembered != lastShownOnDrive_.end()) {
        try {
            setPath(remembered->second);
            return;
        } catch (const PlatformError& error) {
            if (error.code() != ErrorCode::PathNotFound) {
                throw;
            }
            // The folder last shown there was removed since: the drive's root is next.
        }
    }
    try {
        setPath(driveAlone.mountPoint);
    } catch (const PlatformError& error) {
        // A drive whose root cannot be read at all is not ready.
        throw PlatformError(ErrorCode::DeviceUnavailable, driveAlone.mountPoint, error.reason());
    }
}

std::u16string FolderList::lastShownOn(const std::u16string& mountPoint) const {
    const auto remembered = lastShownOnDrive_.find(mountPoint);
    return remembered == lastShownOnDrive_.end() ? std::u16string() : remembered->second;
}

void FolderList::rememberShown(const std::u16string& folder) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    const std::vector<Volume> volumes = volumes_.volumes();
    if (const Volume* volume = volumeHolding(volumes, folder)) {
        lastShownOnDrive_[volume->mountPoint] = folder;
    }
}

void FolderList::refresh() {
    platform_.checkFolder(path_);
    readSubfolders();
    reread.emit();
}

void FolderList::refresh(std::vector<std::u16string> subfolders) {
    subfolders_ = shownNames(std::move(subfolders));
    reread.emit();
}

void FolderList::readSubfolders() {
    try {
        subfolders_ = shownNames(platform_.listSubfolders(path_));
    } catch (const PlatformError&) {
        subfolders_.clear();  // shown, but its subfolders cannot be listed
    }
}

void FolderList::show(std::u16string path) {
    path_ = std::move(path);
    readSubfolders();
    rememberShown(path_);
}

}  // namespace minamori
