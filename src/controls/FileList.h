#pragma once

#include <string>
#include <vector>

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
    // Platform::listFiles, leaving path and items as they were.
    void setPath(const std::u16string& path);

    // Reads the same folder again (raises itemsChanged, not pathChanged).
    void refresh();

    int listCount() const { return static_cast<int>(items_.size()); }

    // Item index for 0 <= index < listCount(); "" for index == listCount(), one past the last;
    // std::out_of_range otherwise.
    const std::u16string& list(int index) const;

    const std::vector<std::u16string>& items() const { return items_; }

    Signal<> pathChanged;
    Signal<> itemsChanged;

private:
    Platform& platform_;
    std::u16string path_;
    std::vector<std::u16string> items_;
};

}  // namespace minamori
