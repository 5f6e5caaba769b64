#pragma once

#include <cstddef>
#include <vector>

#include "form/Form1.h"
#include "texts/Notice.h"

namespace minamori {

void onCommand1Click(Form1& form);  // provisional renaming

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
