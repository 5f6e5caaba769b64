#pragma once

#include "platform/Platform.h"

namespace minamori {

// The threads a job of renames runs on: one a core this process may run on, at most 8, which
// is where renames in folders of one disk stop getting faster together. With more than one,
// the renames run on threads of their own (a job of one folder too) and the calling thread
// only tells their progress, so that drawing it takes nothing from them.
unsigned jobThreads(Platform& platform);

}  // namespace minamori
