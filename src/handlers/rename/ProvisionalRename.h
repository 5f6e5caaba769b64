#pragma once

#include <cstddef>
#include <vector>

#include "form/Form1.h"
#include "texts/Notice.h"

namespace minamori {

void onCommand1Click(Form1& form);  // provisional renaming

// How a clashing name is numbered. The chains over the name counts (rules/NumberingChains.h)
// decide: they give each name the first free name of its counter chain at once, as the
// step-by-step numbering (FindCollision, then NumberCollision, until no other index holds the
// name) would reach it, without trying each counter in turn. The step-by-step numbering runs
// only where a chain cannot answer, past the attempt limit or round through taken names only,
// so that it gives up exactly as it always did. CheckIndex, CollidingName and CollisionFound
// are left as the step-by-step numbering leaves them for every file, either way: they are part
// of the state record, and the tests compare both paths through them.

// A file that keeps its current name in a provisional renaming: its index in the file list, and
// why.
struct KeptFile {
    std::size_t index = 0;
    KeptReason reason = KeptReason::EmptyName;

    friend bool operator==(const KeptFile&, const KeptFile&) = default;
};

// The provisional renaming exactly as onCommand1Click runs it (the same names, messages and
// state), which also tells, file by file in file-list order, which files keep their names and
// why, for a front end that reports each file.
void runProvisionalRename(Form1& form, std::vector<KeptFile>& keptFiles);

}  // namespace minamori
