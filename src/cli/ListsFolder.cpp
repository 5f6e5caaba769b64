#include "cli/ListsFolder.h"

#include "platform/Path.h"
#include "rules/OwnFileNames.h"

namespace minamori::cli {
namespace {

// Whether anything lies under the name of one of the program's lists or its settings file.
bool holdsListsOrSettings(Platform& platform, const std::u16string& folder) {
    for (const std::u16string& name : ownFileNames()) {
        if ((isListFileName(name) || name == kSettingsFileName) &&
            platform.standingOf(joinPath(folder, name)) != FileStanding::Missing) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::u16string listsFolderOf(Platform& platform, const std::u16string& given) {
    std::u16string workDir = normalizeFolderPath(platform.workingDirectory());
    if (!given.empty()) {
        return normalizeFolderPath(isAbsolutePath(given) ? given : joinPath(workDir, given));
    }
    if (holdsListsOrSettings(platform, workDir)) {
        return workDir;
    }
    const std::u16string windows = platform.dataFolder();
    return windows.empty() ? workDir : normalizeFolderPath(windows);
}

}  // namespace minamori::cli
