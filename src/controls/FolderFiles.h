#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"

namespace minamori {

// A folder's files as the file list shows them: hidden ones left out, in the file list's order
// (NameOrder.h), with the folder held since before they were read.
struct FolderFiles {
    std::u16string path;  // normalized (normalizeFolderPath)
    std::vector<std::u16string> items;
    // The names the folder held beside the items: its hidden files, its subfolders and its
    // other entries (pipes, dangling links...). No file can be renamed to one of them. In no
    // particular order.
    std::vector<std::u16string> unlisted;
    // Taken before the reading, so that a folder put in place of another meanwhile is never
    // taken for the one read. The reading probes once whether its volume folds case
    // (HeldFolder::probeLetterCase), which the held folder then tells.
    std::shared_ptr<HeldFolder> heldFolder;
};

// Told the files found so far; true asks the reading to stop.
using ReadSteps = std::function<bool(std::size_t filesFound)>;

// Holds the folder at path and reads its files in steps (Platform::listFolderInSteps); nullopt
// when steps asked to stop. With subfolders given, the folder's subfolders (as the platform
// lists them) are put there from the same pass. Fails as Platform::holdFolder and
// Platform::listFolderInSteps.
std::optional<FolderFiles> readFolderFiles(Platform& platform, const std::u16string& path,
                                           const ReadSteps& steps,
                                           std::vector<std::u16string>* subfolders = nullptr);

}  // namespace minamori
