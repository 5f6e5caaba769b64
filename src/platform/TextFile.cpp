#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/LineSplitting.h"

namespace minamori {

std::vector<std::u16string> readTextLines(Platform& platform, const std::u16string& path) {
    const std::u16string text = decodeCp932(platform.readFile(path));
    std::vector<std::u16string> lines;
    for (const auto line : splitLines(text)) {
        lines.emplace_back(line);
    }
    return lines;
}

void writeTextLines(Platform& platform, const std::u16string& path,
                    const std::vector<std::u16string_view>& texts) {
    std::u16string content;
    for (const auto text : texts) {
        content += text;
        content += u"\r\n";
    }
    platform.writeFileAtomically(path, encodeCp932(content));
}

}  // namespace minamori
