#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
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
    // One setting of the path: an absolute folder, or a drive alone.
    using Setting = std::variant<std::u16string, Volume>;

    // What a run of settings would do, one after the other, each going on from where the one
    // before left the folder list (a failing setting leaves it where it was).
    struct Passage {
        std::u16string end;                 // the folder shown at the end
        std::vector<std::u16string> stops;  // the folders shown in turn, on each real change
        bool fails = false;                 // a setting would fail
    };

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

    // Where the settings would take the folder list from the folder it shows, found from checks
    // of the folders alone, as setPath checks them: nothing is read, shown or raised, and the
    // folder list stays as it is. A drive alone goes to its current folder as the stops before
    // it leave that, so the answer is the one running the settings would give when nothing
    // else moves the folder list meanwhile (a handler of changed, the disk).
    Passage foresee(const std::vector<Setting>& settings);
    // Keeps what showing the passage's stops would keep (each as the folder last shown on its
    // drive) without showing or reading them: for a caller that brings the folder list back
    // to the folder it shows, so that the stops between are only passed through.
    void passThrough(const Passage& passage);

    // The folder last shown on the drive of this mount point in this run ("" when none): the
    // drive's current folder for setPath(const Volume&).
    std::u16string lastShownOn(const std::u16string& mountPoint) const;

    Signal<> changed;
    Signal<> reread;  // the same folder, its subfolders read again

    // When set, the subfolders are read in steps, this asked between them (as a stepped read
    // asks its stop): a long first read shows its progress. Told true, the read gives up and
    // the folder shows without subfolders; the caller's next step sees the stop too.
    std::function<bool(std::size_t foldersFound)> readSteps;

private:
    using LastShown = std::map<std::u16string, std::u16string>;  // by mount point

    // The normalized folder that setting takes the folder list to from `from`, with lastShown
    // as the folders last shown on each drive; `from` itself when it stays. Throws as setPath.
    std::u16string destinationOf(const Setting& setting, const std::u16string& from,
                                 const LastShown& lastShown);
    void remember(LastShown& lastShown, const std::u16string& folder);
    void show(std::u16string path);
    void readSubfolders();

    Platform& platform_;
    std::unique_ptr<VolumeSnapshot> ownVolumes_;
    VolumeSnapshot& volumes_;
    std::u16string path_;
    std::vector<std::u16string> subfolders_;
    LastShown lastShownOnDrive_;
};

}  // namespace minamori
