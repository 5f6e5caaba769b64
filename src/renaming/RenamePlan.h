#pragma once

#include <span>
#include <string>
#include <vector>

#include "rules/Journal.h"
#include "texts/Notice.h"

// What a commit renames, by names: settled before anything is renamed, from each file's current
// and provisional name.
namespace minamori {

struct RenamePlan {
    // In the files' order, which keeps each target free at its turn: the files before it
    // already bear their new names, the files after it still bear their current ones. Files
    // whose provisional name equals their current one are left out. Empty when any target is
    // refused: then nothing is renamed.
    std::vector<RenamePair> pairs;
    std::vector<RefusedTarget> refused;  // the targets no file can bear, in the files' order
};

// The plan of renaming file i from current[i] to provisional[i]; a file without a provisional
// name has "" there, which is refused. Checks every target first.
RenamePlan planRenames(std::span<const std::u16string> current,
                       std::span<const std::u16string> provisional);

}  // namespace minamori
