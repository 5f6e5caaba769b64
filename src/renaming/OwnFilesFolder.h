#pragma once

#include <string>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"

namespace minamori {

// Whether the folder read at path (held as folder, when it could be held) is baseDir, where the
// program keeps its own files: the folder itself, through whatever path (a link, a bind mount)
// it is reached, compared by identity. The text of the paths decides only where a folder cannot
// be held. No baseDir is no such folder.
bool holdsOwnFiles(Platform& platform, const HeldFolder* folder, const std::u16string& path,
                   const std::u16string& baseDir);

}  // namespace minamori
