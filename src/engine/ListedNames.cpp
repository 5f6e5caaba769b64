#include "engine/ListedNames.h"

#include <utility>

namespace minamori {

ListedNames::ListedNames(std::vector<std::u16string> files, std::vector<std::u16string> folders)
    : files_(std::move(files)), folders_(std::move(folders)) {
    index(files_, fileIds_);
    index(folders_, folderIds_);
}

void ListedNames::index(const std::vector<std::u16string>& names, NameCounts& ids) {
    ids.reserve(names.size());
    for (const std::u16string& name : names) {
        ids.idOf(name, NameCounts::hashOf(name));
    }
}

}  // namespace minamori
