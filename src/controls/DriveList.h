#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/Signal.h"
#include "controls/VolumeSnapshot.h"
#include "platform/Platform.h"

namespace minamori {

// The drive list: the mounted volumes, one of them chosen.
class DriveList {
public:
    // Reads the volumes through snapshot, so that one user action reads them once.
    explicit DriveList(VolumeSnapshot& snapshot) : volumes_(snapshot) {}
    // Reads them through a snapshot of its own.
    explicit DriveList(Platform& platform);

    // Reads the volumes and chooses the one holding path, without raising changed (the
    // platform default of a new window: the drive of the working directory).
    void initialize(const std::u16string& path);

    const Volume& drive() const { return drive_; }
    std::u16string driveText() const { return drive_.text(); }

    // The volumes offered, as read at the last initialize, setDrive or refreshDrives.
    const std::vector<Volume>& drives() const { return drives_; }
    void refreshDrives();

    // The user picks a drive. Raises changed when it differs from the chosen one.
    void setDrive(const Volume& volume);

    // Sets the drive from a text: the volume whose mount point is the longest whole-component
    // prefix of the path. 68 when no volume holds it. Raises changed on a real change.
    void setDriveFromPath(const std::u16string& path);

    Signal<> changed;
    Signal<> drivesChanged;  // the offered volumes were read anew

private:
    std::unique_ptr<VolumeSnapshot> ownVolumes_;
    VolumeSnapshot& volumes_;
    std::vector<Volume> drives_;
    Volume drive_;
};

}  // namespace minamori
