#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/FolderFiles.h"
#include "controls/Signal.h"
#include "platform/Platform.h"

namespace minamori {

// The file list: a folder's files, read when its path is set, hidden ones left out, in the
// file list's order (NameOrder.h).
class FileList {
public:
    explicit FileList(Platform& platform) : platform_(platform) {}

    // Reads path without raising pathChanged (the platform default of a new window).
    void initialize(const std::u16string& path);

    const std::u16string& path() const { return path_; }

    // Reads the folder's files into the items. On a real change of path, raises itemsChanged
    // and then pathChanged before returning; the same path changes nothing. Fails as
    // Platform::holdFolder and Platform::listFiles, leaving path and items as they were.
    void setPath(const std::u16string& path);

    // Reads the same folder again (raises itemsChanged, not pathChanged).
    void refresh();

    // A folder's files read but not shown yet: a long read in steps that the user may stop.
    using Reading = FolderFiles;
    using ReadSteps = minamori::ReadSteps;

    // Holds the folder and reads its files in steps (Platform::listFilesInSteps); nullopt when
    // steps asked to stop, and then nothing changes. Fails as setPath.
    std::optional<Reading> readInSteps(const std::u16string& path, const ReadSteps& steps) const;
    // readInSteps, with the folder's subfolders (as the platform lists them) put into
    // subfolders from the same pass over the folder.
    std::optional<Reading> readWithSubfoldersInSteps(const std::u16string& path,
                                                     const ReadSteps& steps,
                                                     std::vector<std::u16string>& subfolders) const;
    // Shows a reading as setPath shows the folder it read (the same path changes nothing).
    void show(Reading reading);
    // Shows a reading of the folder shown as refresh does.
    void showAgain(Reading reading);

    int listCount() const { return static_cast<int>(items_->size()); }

    // Item index for 0 <= index < listCount(); "" for index == listCount(), one past the last;
    // std::out_of_range otherwise.
    const std::u16string& list(int index) const;

    const std::vector<std::u16string>& items() const { return *items_; }

    // The names the folder held when its files were read that are not items: its hidden
    // files, its subfolders and its other entries (pipes, dangling links...). No file can be
    // renamed to one of them. In no particular order.
    const std::vector<std::u16string>& unlistedNames() const { return unlisted_; }

    // The items as read, shared: a reading puts a new vector in place and never changes one
    // handed out, so a view may keep the names it shows without copying them.
    std::shared_ptr<const std::vector<std::u16string>> sharedItems() const { return items_; }

    // The folder whose files the items are, held since they were read (taken before the
    // reading, so that a folder put in place of another meanwhile is never taken for the one
    // read). Null until a folder has been read. Each reading probes once whether the folder's
    // volume folds case (HeldFolder::probeLetterCase), which the held folder then tells.
    const std::shared_ptr<HeldFolder>& heldFolder() const { return heldFolder_; }

    Signal<> pathChanged;
    Signal<> itemsChanged;

private:
    // Holds the folder, then reads its files; on failure nothing changes.
    void read(const std::u16string& folder);

    Platform& platform_;
    std::u16string path_;
    std::shared_ptr<const std::vector<std::u16string>> items_ =
        std::make_shared<const std::vector<std::u16string>>();
    std::vector<std::u16string> unlisted_;
    std::shared_ptr<HeldFolder> heldFolder_;
};

}  // namespace minamori
