#include "platform/Platform.h"

namespace minamori {

void Platform::readFileInPieces(const std::u16string& path,
                                const std::function<bool(std::string_view piece)>& take) {
    const std::string content = readFile(path);
    if (!content.empty()) {
        take(content);
    }
}

void Platform::removeStaleWriteFiles(const std::u16string&, const std::vector<std::u16string>&) {}

}  // namespace minamori
