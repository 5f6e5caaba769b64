#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/Signal.h"
#include "controls/VolumeSnapshot.h"
#include "platform/Platform.h"

namespace minamori {

// The folder list: the folder shown (an absolute folder path, the root "/" included) and its
// subfolders. A drive alone is a Volume, not a path: setting it keeps the folder shown when
// that folder lies on the drive, else it moves to the drive's current folder (the folder last
// shown on that drive in this run, else its mount point).
class FolderList {
public:
    // Reads the volumes through snapshot, so that one user action reads them once.
    FolderList(Platform& platform, VolumeSnapshot& snapshot)
        : platform_(platform), volumes_(snapshot) {}
    // Reads them through a snapshot of its own.
    explicit FolderList(Platform& platform);

    // Shows path without raising changed (the platform default of a new window).
    void initialize(const std::u16string& path);

    const std::u16string& path() const { return path_; }

    // Moves to an absolute folder. 76 when it does not exist (or the path is not absolute),
    // 68 when its volume cannot be read. Raises changed before returning, on a real change.
    void setPath(const std::u16string& path);

    // Moves to the current folder of a drive, as described above. 68 when the drive cannot be
    // read.
    void setPath(const Volume& driveAlone);

    // Reads the subfolders of the folder shown again (raises reread, not changed). Fails as
    // setPath when the folder cannot be read any more, leaving everything as it was.
    void refresh();
    // refresh, with the subfolders read by another (a file list's reading of the same folder),
    // as the platform lists them.
    void refresh(std::vector<std::u16string> subfolders);

    // The subfolders of the folder shown, read when it was set, hidden ones left out, in the
    // file list's order (NameOrder.h); "" names never occur.
    const std::vector<std::u16string>& subfolders() const { return subfolders_; }

    // The folder last shown on the drive of this mount point in this run ("" when none): the
    // drive's current folder for setPath(const Volume&).
    std::u16string lastShownOn(const std::u16string& mountPoint) const;
    // Remembers folder as the one last shown on its drive, as showing it does, without showing
    // or reading it: for a caller that knows the folder list would only have passed through.
    void rememberShown(const std::u16string& folder);

    Signal<> changed;
    Signal<> reread;  // the same folder, its subfolders read again

private:
    void show(std::u16string path);
    void readSubfolders();

    Platform& platform_;
    std::unique_ptr<VolumeSnapshot> ownVolumes_;
    VolumeSnapshot& volumes_;
    std::u16string path_;
    std::vector<std::u16string> subfolders_;
    std::map<std::u16string, std::u16string> lastShownOnDrive_;  // by mount point
};

}  // namespace minamori
