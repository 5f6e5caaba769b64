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

// The bytes are split before they are decoded: no byte of a CP932 character other than CR
// itself is 0x0D, and a character cut off by a CR decodes as U+FFFD either way, so each line
// comes out as splitLines would give it from the decoded text.
void readTextLinesWhile(Platform& platform, const std::u16string& path,
                        const std::function<bool(std::u16string line)>& take) {
    const std::string bytes = platform.readFile(path);
    forEachLine(std::string_view(bytes),
                [&take](std::string_view line) { return take(decodeCp932(line)); });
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
