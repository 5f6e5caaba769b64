#pragma once

#include <optional>

#include "texts/Notice.h"

namespace minamori {

struct EngineRun;  // engine/RenameEngine.h

// The one notice of a commit's or an undo's run, from what the engine did in it (nothing when
// every file got its name): what the window tells in one box. A FolderReplaced verdict of a
// commit is the commit's own to word.
std::optional<Notice> runNotice(const EngineRun& run);

}  // namespace minamori
