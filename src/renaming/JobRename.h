#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "renaming/FileRefusal.h"
#include "renaming/FolderPlan.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

// The commit of planned folders as one job: one journal, every folder renamed through the
// folder held since its names were read.
namespace minamori {

// What the rename of a planned folder did, from what the engine did in it.
struct FolderRenamed {
    std::u16string folder;            // as planned
    std::size_t planned = 0;          // the renames planned
    std::vector<RenamePair> renamed;  // in the order of the renames
    std::vector<FileRefusal> failed;  // each with its code
    bool folderReplaced = false;      // nothing was renamed: the folder is not the one read
};

// What the job did: each planned folder's part, in the order of the plans, and for the whole
// job why nothing or not everything was renamed, in the window's words (a journal that could
// not be written, the work stopped, ...).
struct JobRenamed {
    std::vector<FolderRenamed> folders;
    std::vector<Notice> notices;
    // The same in one notice, as the window tells it in one box (nothing when all went well).
    std::optional<Notice> report;
    bool earlierWorkWaits = false;  // nothing was renamed: a job cut short waits
    std::u16string waitingFolder;   // that job's (first) folder
    bool cancelled = false;         // stopped before the last file
};

// Renames what the plans planned (those with a held folder), as one job of the engine under one
// journal in workDir, the folder of the lists, on up to threads threads at once. The changes
// are taken out of the plans.
JobRenamed renameJob(Platform& platform, const std::u16string& workDir,
                     std::vector<FolderPlan> plans, WorkProgress& progress, unsigned threads = 1);

}  // namespace minamori
