#pragma once

#include <string>
#include <string_view>

// Paths as the core spells them: UTF-16, "/" between components, absolute. A folder path has
// no trailing "/" except the root "/"; BaseDir is the one path that always ends in "/".
namespace minamori {

bool isAbsolutePath(std::u16string_view path);

// The absolute folder path in its canonical form: "." and empty components removed, ".."
// taken back lexically, no trailing "/" except for the root. A relative path is returned
// unchanged (the callers refuse it).
std::u16string normalizeFolderPath(std::u16string_view path);

// folder + "/" + name, without doubling the "/" of the root.
std::u16string joinPath(std::u16string_view folder, std::u16string_view name);

// The path with exactly one trailing "/" (the form of BaseDir and of the commit's folder path).
std::u16string withTrailingSlash(std::u16string_view path);

// Whether folder lies inside (or is) ancestor, comparing whole components.
bool isPathWithin(std::u16string_view folder, std::u16string_view ancestor);

// The folder that holds an absolute folder path ("/" for a folder in the root); "" for the
// root itself and for a relative path.
std::u16string parentFolderOf(std::u16string_view folder);

// Whether a path is longer than the system takes: more than 4095 bytes on disk, or a
// component of more than 255 bytes. No folder has such a path.
bool exceedsPathLimits(std::u16string_view path);

}  // namespace minamori
