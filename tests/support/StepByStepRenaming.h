#pragma once

#include <string>
#include <vector>

#include "form/Form1.h"

namespace minamori::testing {

// What a provisional renaming leaves in the state record, and whether the numbering of any
// file gave up.
struct RenamingOutcome {
    std::vector<std::u16string> NewNames;
    int PendingRename = 0;
    int CheckIndex = 0;
    std::u16string CollidingName;
    int CollisionFound = 0;
    bool gaveUp = false;

    bool operator==(const RenamingOutcome&) const = default;
};

// The form's fields as they stand (gaveUp false).
RenamingOutcome outcomeOf(const Form1& form);

// The provisional renaming of the form's files with the list in memory (its pattern text not
// edited), worked out the plain way: file after file, each rewritten by the rule of the mode
// entry by entry, then numbered one counter at a time, every collision search a scan of all of
// NewNames(0..n). A file keeps its current name when its rewrite is empty, and when its
// numbering runs past 500 attempts or tries a name for the second time. It reads the form and
// changes nothing in it.
RenamingOutcome renameStepByStep(const Form1& form);

}  // namespace minamori::testing
