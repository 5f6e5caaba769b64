#include "controls/FolderList.h"

#include <utility>
#include <variant>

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
    std::u16string folder = destinationOf(path, path_, lastShownOnDrive_);
    if (folder == path_) {
        return;
    }
    show(std::move(folder));
    changed.emit();
}

void FolderList::setPath(const Volume& driveAlone) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    std::u16string folder = destinationOf(driveAlone, path_, lastShownOnDrive_);
    if (folder == path_) {
        return;
    }
    show(std::move(folder));
    changed.emit();
}

std::u16string FolderList::destinationOf(const Setting& setting, const std::u16string& from,
                                         const LastShown& lastShown) {
    if (const auto* path = std::get_if<std::u16string>(&setting)) {
        if (!isAbsolutePath(*path)) {
            throw PlatformError(ErrorCode::PathNotFound, *path, "not an absolute path");
        }
        std::u16string folder = normalizeFolderPath(*path);
        platform_.checkFolder(folder);
        return folder;
    }
    const Volume& driveAlone = std::get<Volume>(setting);
    const std::vector<Volume> volumes = volumes_.volumes();
    const Volume* holder = volumeHolding(volumes, from);
    if (holder != nullptr && holder->mountPoint == driveAlone.mountPoint) {
        return from;  // the folder shown is the drive's current folder
    }
    const auto remembered = lastShown.find(driveAlone.mountPoint);
    if (remembered != lastShown.end()) {
        try {
            return destinationOf(remembered->second, from, lastShown);
        } catch (const PlatformError& error) {
            if (error.code() != ErrorCode::PathNotFound) {
                throw;
            }
            // The folder last shown there was removed since: the drive's root is next.
        }
    }
    try {
        return destinationOf(driveAlone.mountPoint, from, lastShown);
    } catch (const PlatformError& error) {
        // A drive whose root cannot be read at all is not ready.
        throw PlatformError(ErrorCode::DeviceUnavailable, driveAlone.mountPoint, error.reason());
    }
}

FolderList::Passage FolderList::foresee(const std::vector<Setting>& settings) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    Passage passage{.end = path_, .stops = {}, .fails = false};
    LastShown lastShown = lastShownOnDrive_;
    for (const Setting& setting : settings) {
        std::u16string folder;
        try {
            folder = destinationOf(setting, passage.end, lastShown);
        } catch (const PlatformError&) {
            passage.fails = true;
            continue;
        }
        if (folder == passage.end) {
            continue;
        }
        remember(lastShown, folder);
        passage.stops.push_back(folder);
        passage.end = std::move(folder);
    }
    return passage;
}

void FolderList::passThrough(const Passage& passage) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    for (const std::u16string& stop : passage.stops) {
        remember(lastShownOnDrive_, stop);
    }
}

std::u16string FolderList::lastShownOn(const std::u16string& mountPoint) const {
    const auto remembered = lastShownOnDrive_.find(mountPoint);
    return remembered == lastShownOnDrive_.end() ? std::u16string() : remembered->second;
}

void FolderList::remember(LastShown& lastShown, const std::u16string& folder) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    const std::vector<Volume> volumes = volumes_.volumes();
    if (const Volume* volume = volumeHolding(volumes, folder)) {
        lastShown[volume->mountPoint] = folder;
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
        if (readSteps) {
            subfolders_ = shownNames(platform_.listSubfoldersInSteps(path_, readSteps)
                                         .value_or(std::vector<std::u16string>{}));
        } else {
            subfolders_ = shownNames(platform_.listSubfolders(path_));
        }
    } catch (const PlatformError&) {
        subfolders_.clear();  // shown, but its subfolders cannot be listed
    }
}

void FolderList::show(std::u16string path) {
    path_ = std::move(path);
    readSubfolders();
    remember(lastShownOnDrive_, path_);
}

}  // namespace minamori
