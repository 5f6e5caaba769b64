#pragma once

#include <cstddef>
#include <vector>

#include "form/Form1.h"
#include "renaming/PlannedNames.h"
#include "texts/Notice.h"

namespace minamori {

void onCommand1Click(Form1& form);  // provisional renaming

// The names are computed by renaming/PlannedNames.h from the form's rule and the file list's
// names; this copies them in and the result back. CheckIndex, CollidingName and CollisionFound
// are left as the step-by-step numbering (FindCollision, then NumberCollision, until no other
// index holds the name) leaves them for every file: they are part of the state record, and the
// tests compare both paths through them.

// The provisional renaming exactly as onCommand1Click runs it (the same names, messages and
// state), which also tells, file by file in file-list order, which files keep their names and
// why, for a front end that reports each file.
void runProvisionalRename(Form1& form, std::vector<KeptFile>& keptFiles);

}  // namespace minamori
