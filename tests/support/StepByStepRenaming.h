#pragma once

#include <string>
#include <vector>

#include "form/Form1.h"
#include "texts/Notice.h"

namespace minamori::testing {

// What a provisional renaming leaves in the state record, and what it tells the user.
struct RenamingOutcome {
    std::vector<std::u16string> NewNames;
    int PendingRename = 0;
    int CheckIndex = 0;
    std::u16string CollidingName;
    int CollisionFound = 0;
    std::vector<Notice> told;
};

// The form's fields as they stand (nothing told).
RenamingOutcome outcomeOf(const Form1& form);

// The provisional renaming of the form's files with the list in memory (its pattern text not
// edited), worked out the plain way: file after file, each rewritten by the rule of the mode
// entry by entry, then numbered one counter at a time, every collision search a scan of all of
// NewNames(0..n). A file keeps its current name when its rewrite is empty or hidden, when its
// numbering runs past 500 attempts or tries a name for the second time, and, in BaseDir, when
// its current or new name is one of the program's own files. It reads the form and changes
// nothing in it. The rewrite compares characters exactly: the names drawn for the comparison
// hold none of the characters that the rules match by their CP932 look-alikes.
RenamingOutcome renameStepByStep(const Form1& form);

}  // namespace minamori::testing
