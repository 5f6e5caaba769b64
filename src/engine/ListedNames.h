#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/NameCounts.h"

namespace minamori {

// A folder's files and subfolders as one listing found them, asked about one name at a time: what
// the undo and the recovery look up for every pair before the first rename. The names stay in the
// listing's own vectors and the look-ups go through flat tables of views into them, so that
// 100,000 names cost neither a node nor a copy each.
class ListedNames {
public:
    ListedNames() = default;
    ListedNames(std::vector<std::u16string> files, std::vector<std::u16string> folders);
    // The tables view the names where they lie: a copy would view the original's.
    ListedNames(const ListedNames&) = delete;
    ListedNames& operator=(const ListedNames&) = delete;
    ListedNames(ListedNames&&) = default;
    ListedNames& operator=(ListedNames&&) = default;

    bool isFile(std::u16string_view name) const { return holds(fileIds_, name); }
    bool isFolder(std::u16string_view name) const { return holds(folderIds_, name); }

private:
    static void index(const std::vector<std::u16string>& names, NameCounts& ids);
    static bool holds(const NameCounts& ids, std::u16string_view name) {
        return ids.find(name, NameCounts::hashOf(name)) != NameCounts::kUnknown;
    }

    // Moved in whole: a vector that moves keeps its elements where they are, so the views of the
    // tables stay valid.
    std::vector<std::u16string> files_;
    std::vector<std::u16string> folders_;
    NameCounts fileIds_;
    NameCounts folderIds_;
};

}  // namespace minamori
