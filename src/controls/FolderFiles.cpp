#include "controls/FolderFiles.h"

#include <utility>

#include "controls/NameOrder.h"
#include "platform/LetterCase.h"
#include "platform/Path.h"

namespace minamori {

std::optional<FolderFiles> readFolderFiles(Platform& platform, const std::u16string& path,
                                           const ReadSteps& steps,
                                           std::vector<std::u16string>* subfolders) {
    FolderFiles folder{
        .path = normalizeFolderPath(path), .items = {}, .unlisted = {}, .heldFolder = {}};
    // Held first: had another folder taken the path between the two steps, the items would be
    // that folder's while the handle is the old one, and the commit refuses such a pair.
    folder.heldFolder = platform.holdFolder(folder.path);
    std::optional<std::vector<std::u16string>> files =
        platform.listFolderInSteps(folder.path, steps, subfolders, folder.unlisted);
    if (!files) {
        return std::nullopt;
    }
    folder.items = shownNames(std::move(*files), folder.unlisted);
    // Once per folder read: whether its volume folds case decides how the numbering counts
    // names.
    if (const LetterCaseProbe probe = letterCaseProbe(folder.items, folder.unlisted);
        !probe.keptApart) {
        folder.heldFolder->probeLetterCase(probe.otherSpelling);
    }
    return folder;
}

}  // namespace minamori
