#pragma once

#include <cstddef>
#include <string>

#include "rules/Journal.h"

namespace minamori {

// A job that did not finish, as the user is asked about it.
struct UnfinishedWork {
    JournalKind kind = JournalKind::Commit;
    std::u16string folder;        // the job's first folder
    std::size_t folderCount = 1;  // of the job
    std::size_t total = 0;        // files the job was to rename
    std::size_t renamed = 0;      // of them under their new name now (a file between the two
                                  // steps of a case-only rename counts as not renamed)
};

}  // namespace minamori
