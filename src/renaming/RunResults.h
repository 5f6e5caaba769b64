#pragma once

#include <cstddef>
#include <vector>

#include "renaming/FileRefusal.h"
#include "rules/Journal.h"
#include "texts/Notice.h"

// What a run of the engine did, file by file, for a front end that tells each file on a line
// of its own.
namespace minamori {

struct EngineRun;  // engine/RenameEngine.h

// What the run did to each file of its pairs [first, end): the renamed ones into done, in the
// order of the renames, the others it tried into leftAlone, each with its code. The names are
// taken out of run.pairs, so tell of the run (runNotice) first.
void takeRunResults(EngineRun& run, std::size_t first, std::size_t end,
                    std::vector<RenamePair>& done, std::vector<FileRefusal>& leftAlone);

// The same over every pair, and what to tell of the whole run besides: why nothing was renamed
// (a run that did not get to its renames), a stop, a journal that lacks outcomes, the folders
// renamed without the full guard.
void takeRunResults(EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices);

// The notices of a run that got to its renames (the second half of takeRunResults).
void takeRunNotes(const EngineRun& run, std::vector<Notice>& notices);

}  // namespace minamori
