#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

// The program's text files (list files, settings file): read and written whole, in CP932,
// with the line rules of LineSplitting.h.
namespace minamori {

// The lines of the file; 53 when it does not exist.
std::vector<std::u16string> readTextLines(Platform& platform, const std::u16string& path);

// Hands the lines of the file to take, one after another, until take returns false or the file
// ends; 53 when it does not exist. Only the lines handed over are converted, so a reader that
// needs the head of a huge file stops early instead of holding all of it as text.
void readTextLinesWhile(Platform& platform, const std::u16string& path,
                        const std::function<bool(std::u16string line)>& take);

// Writes the texts one after another, each followed by CR LF, crash-safely. A text may hold
// line ends of its own (the pattern editor's text); it is written unchanged.
void writeTextLines(Platform& platform, const std::u16string& path,
                    const std::vector<std::u16string_view>& texts);

}  // namespace minamori
