#include "controls/DriveList.h"

#include "platform/PlatformError.h"

namespace minamori {

DriveList::DriveList(Platform& platform)
    : ownVolumes_(std::make_unique<VolumeSnapshot>(platform)), volumes_(*ownVolumes_) {}

void DriveList::initialize(const std::u16string& path) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    drives_ = volumes_.volumes();
    if (const Volume* volume = volumeHolding(drives_, path)) {
        drive_ = *volume;
    }
    drivesChanged.emit();
}

void DriveList::refreshDrives() {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    drives_ = volumes_.volumes();
    drivesChanged.emit();
}

void DriveList::setDrive(const Volume& volume) {
    if (volume == drive_) {
        return;
    }
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    drive_ = volume;
    changed.emit();
}

void DriveList::setDriveFromPath(const std::u16string& path) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(volumes_);
    refreshDrives();
    const Volume* volume = volumeHolding(drives_, path);
    if (volume == nullptr) {
        throw PlatformError(ErrorCode::DeviceUnavailable, path, "no mounted volume holds it");
    }
    setDrive(*volume);
}

}  // namespace minamori
