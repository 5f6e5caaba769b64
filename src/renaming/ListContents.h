#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Platform.h"

// A list file as the renaming uses it: the title, the replacement and the entries of its pattern
// lines, read without a window.
namespace minamori {

// The entries a list holds, in a table of fixed size (indices 0..1000).
inline constexpr int kListEntrySlots = 1001;
// At most this many entries are loaded (see readListFile).
inline constexpr int kMaxListEntries = 997;

struct ListContents {
    std::u16string title;
    std::u16string replacement;
    std::array<std::u16string, kListEntrySlots> entries;
    int entryCount = 0;
    std::u16string patternText;  // the kept pattern lines, each followed by CR LF
};

// The list file of a list number: baseDir + "sakujo" + two digits + ".txt".
std::u16string listFileName(std::u16string_view baseDir, int listNumber);

// The list file at path, parsed. A file of fewer than two lines reads as if the missing lines
// were empty; the lines past the entry limit are not read. Throws PlatformError when the file
// cannot be read, LineTooLongError for a line that no list takes.
ListContents readListFile(Platform& platform, const std::u16string& path);

}  // namespace minamori
