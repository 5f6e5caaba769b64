#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformError.h"

// The program's text files (list files, settings file): read line by line, written whole, in
// CP932, with the line rules of LineSplitting.h.
namespace minamori {

// The longest line read, in bytes of the file. Reading stops with 59 (LineTooLong) at a longer
// one instead of holding a line of any length: no title, pattern or folder path comes near it.
constexpr std::size_t kLongestLine = std::size_t{64} * 1024;

// The failure at a line beyond kLongestLine: 59, and which line it is (counted from 1).
class LineTooLongError : public PlatformError {
public:
    LineTooLongError(std::u16string path, std::size_t line);
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

// The lines of the file; 53 when it does not exist, 59 (LineTooLongError) at a line beyond
// kLongestLine.
std::vector<std::u16string> readTextLines(Platform& platform, const std::u16string& path);

// Hands the lines of the file to take, one after another, until take returns false or the file
// ends; fails as readTextLines, for the lines up to the last one taken. The file is read only
// as far as the lines handed over, so a reader that needs the head of a huge file stops early.
void readTextLinesWhile(Platform& platform, const std::u16string& path,
                        const std::function<bool(std::u16string line)>& take);

// The first line of the file, read no further than its line end; nothing for an empty file.
std::optional<std::u16string> readFirstTextLine(Platform& platform, const std::u16string& path);

// Writes the texts one after another, each followed by CR LF, crash-safely. A text may hold
// line ends of its own (the pattern editor's text); it is written unchanged. Fails with 59
// (LineTooLong), writing nothing, when a line would be longer than the reader takes.
void writeTextLines(Platform& platform, const std::u16string& path,
                    const std::vector<std::u16string_view>& texts);

}  // namespace minamori
