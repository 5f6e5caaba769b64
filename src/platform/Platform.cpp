#include "platform/Platform.h"

namespace minamori {

std::optional<std::vector<std::u16string>> Platform::listFilesInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& /*stop*/) {
    return listFiles(folder);
}

std::optional<std::vector<std::u16string>> Platform::listFilesAndSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>& subfolders) {
    std::optional<std::vector<std::u16string>> files = listFilesInSteps(folder, stop);
    if (files) {
        subfolders = listSubfolders(folder);
    }
    return files;
}

void Platform::readFileInPieces(const std::u16string& path,
                                const std::function<bool(std::string_view piece)>& take) {
    const std::string content = readFile(path);
    if (!content.empty()) {
        take(content);
    }
}

void Platform::removeStaleWriteFiles(const std::u16string&, const std::vector<std::u16string>&) {}

bool Platform::anotherInstanceUsesFolder(const std::u16string&) {
    return false;
}

}  // namespace minamori
