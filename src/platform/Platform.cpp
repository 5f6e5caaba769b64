#include "platform/Platform.h"

#include <unordered_set>

#include "platform/PlatformError.h"

namespace minamori {

bool Platform::checkFolderInSteps(const std::u16string& folder,
                                  const std::function<bool()>& /*stop*/) {
    checkFolder(folder);
    return true;
}

std::optional<std::vector<std::u16string>> Platform::listFilesInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& /*stop*/) {
    // stop is never asked, so this version returns a list or throws; the empty result that the
    // combined listings test for comes only from an override.
    return listFiles(folder);
}

std::optional<std::vector<std::u16string>> Platform::listFilesAndSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>& subfolders) {
    std::optional<std::vector<std::u16string>> files = listFilesInSteps(folder, stop);
    if (files) {
        // The assignment happens after listSubfolders has returned, so a throw there leaves the
        // caller's vector unchanged.
        subfolders = listSubfolders(folder);
    }
    return files;
}

std::optional<std::vector<std::u16string>> Platform::listFolderInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames) {
    std::optional<std::vector<std::u16string>> files = listFilesInSteps(folder, stop);
    if (!files) {
        return files;
    }
    if (subfolders != nullptr) {
        *subfolders = listSubfolders(folder);
    }
    // Taking the files out of all the names leaves the others: files {a} and names {a, d, p} give
    // {d, p}.
    const std::unordered_set<std::u16string> fileNames(files->begin(), files->end());
    std::vector<std::u16string> others = listAllNames(folder);
    std::erase_if(others, [&](const std::u16string& name) { return fileNames.contains(name); });
    otherNames = std::move(others);
    return files;
}

std::optional<std::vector<std::u16string>> Platform::listSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t)>& /*stop*/) {
    return listSubfolders(folder);
}

std::vector<std::u16string> Platform::listSubfoldersNotLinks(const std::u16string& folder) {
    return listSubfolders(folder);
}

std::vector<Platform::HeldSubfolder> Platform::holdSubfolders(HeldFolder& /*folder*/,
                                                              const std::u16string& path) {
    std::vector<HeldSubfolder> held;
    for (std::u16string& name : listSubfoldersNotLinks(path)) {
        std::u16string below = path;
        if (!below.ends_with(u'/')) {
            below += u'/';
        }
        below += name;
        try {
            std::unique_ptr<HeldFolder> subfolder = holdFolder(below);
            held.push_back({std::move(name), std::move(subfolder)});
        } catch (const PlatformError&) {
            // Gone since it was listed: no longer a subfolder.
        }
    }
    return held;
}

void Platform::readFileInPieces(const std::u16string& path,
                                const std::function<bool(std::string_view piece)>& take) {
    const std::string content = readFile(path);
    // An empty file yields no piece, so take is not called for it.
    if (!content.empty()) {
        take(content);
    }
}

FileStanding Platform::standingOf(const std::u16string& path) {
    try {
        readFileInPieces(path, [](std::string_view) { return false; });
    } catch (const PlatformError& error) {
        // Only 53 counts as missing. Any other failure, 76 included, gives NotOwn, so that an
        // unreadable file is not mistaken for an absent one.
        return error.code() == ErrorCode::FileNotFound ? FileStanding::Missing
                                                       : FileStanding::NotOwn;
    }
    return FileStanding::Own;
}

std::optional<std::int64_t> Platform::lastWriteOf(const std::u16string&) {
    return std::nullopt;
}

void Platform::readOwnFileInPieces(const std::u16string& path,
                                   const std::function<bool(std::string_view piece)>& take) {
    readFileInPieces(path, take);
}

void Platform::removeStaleWriteFiles(const std::u16string&, const std::vector<std::u16string>&) {}

bool Platform::anotherInstanceUsesFolder(const std::u16string&) {
    return false;
}

bool Platform::commandLineUsesFolder(const std::u16string&) {
    return false;
}

unsigned Platform::usableCores() {
    return 1;
}

std::u16string Platform::stateFolder() {
    return {};
}

std::u16string Platform::dataFolder() {
    return {};
}

void Platform::makeStateFolder() {
    throw PlatformError(ErrorCode::PathNotFound, {}, "no state folder");
}

void Platform::removeOwnFile(const std::u16string& path) {
    throw PlatformError(ErrorCode::PermissionDenied, path, "unlink: not supported");
}

}  // namespace minamori
