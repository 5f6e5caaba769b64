#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "form/Form1.h"
#include "platform/HeldFolder.h"
#include "renaming/RenamePlan.h"
#include "rules/Journal.h"

// The commit in two steps, the first of which touches nothing: planCommit settles what is to
// be renamed before anything is (by names, renaming/RenamePlan.h), and the job
// (renaming/JobRename.h) renames the planned pairs through the folder that was read, under their
// journal; the click handler (Commit.cpp) then tells the user and reads the folder view afresh.
namespace minamori {

struct CommitPlan {
    enum class Verdict {
        Ready,           // the pairs are to be renamed
        TargetsRefused,  // some target is no usable name (refusedTargets): nothing is renamed
        FolderReplaced,  // no folder was read to rename in: nothing is renamed
    };

    Verdict verdict = Verdict::Ready;
    // The folder whose files the file list shows, held since they were read.
    std::shared_ptr<HeldFolder> folder;
    std::u16string folderPath;  // the file list's path
    // In ascending index order, which keeps each target free at its turn: the files before it
    // already bear their new names, the files after it still bear their current ones. Files
    // whose provisional name equals their current one are left out.
    std::vector<RenamePair> pairs;
    std::vector<RefusedTarget> refusedTargets;
};

// The plan of renaming every file of the file list to its provisional name (NewNames), as a
// commit with PendingRename at 1 does. Checks every target first.
CommitPlan planCommit(const Form1& form);

}  // namespace minamori
