#pragma once

#include <string>
#include <string_view>

namespace minamori {

// The purpose in the names of the temporary files (HiddenName.h).
inline constexpr std::string_view kWriteFilePurpose = "write";

// Replaces the content of the file at path (native bytes) crash-safely: the bytes go to a
// hidden temporary file in the same folder, are flushed to disk and renamed over the old
// file, and the folder is flushed. An existing file keeps its mode; a new one gets
// 0666 less the umask. On failure the temporary file is removed and the old file is
// untouched. Throws PlatformError naming displayPath.
//
// When path is a symbolic link, the file it leads to (through further links) is replaced
// that way, in that file's folder, and the link stays; a loop of links fails with 75.
void replaceFileAtomically(const std::string& path, std::string_view bytes,
                           const std::u16string& displayPath);

// The file that replaceFileAtomically(path) replaces, and so the folder its temporary file
// goes into: path itself, or the file its symbolic links lead to. 75 for a loop of links.
std::string fileReplacedBy(const std::string& path, const std::u16string& displayPath);

}  // namespace minamori
