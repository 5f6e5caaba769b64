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
    // Every file whose provisional name differs from its current one, in the files' order,
    // which keeps each target free at its turn: the files before it already bear their new
    // names, the files after it still bear their current ones. They are renamed only when no
    // target is refused.
    std::vector<RenamePair> pairs;
    std::vector<RefusedTarget> refused;  // the targets no file can bear, in the files' order

    bool renamable() const { return refused.empty(); }
};

// The plan of renaming file i from current[i] to provisional[i]; a file without a provisional
// name has "" there, which is refused. Checks every target first.
RenamePlan planRenames(std::span<const std::u16string> current,
                       std::span<const std::u16string> provisional);
// The same, making the pairs of the names themselves rather than of copies (a folder of
// 100,000 files saves as many allocations): the names are taken.
RenamePlan planRenames(std::vector<std::u16string>&& current,
                       std::vector<std::u16string>&& provisional);

}  // namespace minamori
