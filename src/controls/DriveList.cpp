#include "controls/DriveList.h"

#include "platform/PlatformError.h"

namespace minamori {

void DriveList::initialize(const std::u16string& path) {
    drives_ = platform_.volumes();
    if (const Volume* volume = volumeHolding(drives_, path)) {
        drive_ = *volume;
    }
    drivesChanged.emit();
}

void DriveList::refreshDrives() {
    drives_ = platform_.volumes();
    drivesChanged.emit();
}

void DriveList::setDrive(const Volume& volume) {
    if (volume == drive_) {
        return;
    }
    drive_ = volume;
    changed.emit();
}

void DriveList::setDriveFromPath(const std::u16string& path) {
    refreshDrives();
    const Volume* volume = volumeHolding(drives_, path);
    if (volume == nullptr) {
        throw PlatformError(ErrorCode::DeviceUnavailable, path, "no mounted volume holds it");
    }
    setDrive(*volume);
}

}  // namespace minamori
