#include "handlers/browsing/FolderFromOutside.h"

#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori {

std::u16string absolutePathFrom(const std::u16string& workingDirectory,
                                const std::u16string& path) {
    return isAbsolutePath(path) ? normalizeFolderPath(path)
                                : normalizeFolderPath(joinPath(workingDirectory, path));
}

std::optional<std::u16string> folderNamedBy(Platform& platform, const std::u16string& path,
                                            const std::function<bool()>& stop) {
    std::u16string absolute = isAbsolutePath(path)
                                  ? normalizeFolderPath(path)
                                  : absolutePathFrom(platform.workingDirectory(), path);
    try {
        if (!platform.checkFolderInSteps(absolute, stop)) {
            return std::nullopt;
        }
        return absolute;
    } catch (const PlatformError& error) {
        if (error.code() != ErrorCode::PathNotFound ||
            platform.standingOf(absolute) == FileStanding::Missing) {
            return absolute;
        }
    }
    std::u16string parent = parentFolderOf(absolute);
    return parent.empty() ? absolute : parent;
}

std::u16string folderNamedBy(Platform& platform, const std::u16string& path) {
    return *folderNamedBy(platform, path, [] { return false; });
}

bool openFolderFromOutside(Form1& form, const std::u16string& folder) {
    try {
        form.platform.checkFolder(folder);
    } catch (const PlatformError&) {
        return false;
    }
    form.Drive1.setDriveFromPath(folder);
    form.Dir1.setPath(folder);
    return true;
}

}  // namespace minamori
