#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "form/WorkProgress.h"
#include "platform/Platform.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "rules/PairsOnDisk.h"

namespace minamori {

// A journal in BaseDir whose batch of renames did not finish (the process ended in the
// middle), with where each of its files is now.
struct UnfinishedJournal {
    std::u16string path;
    Journal journal;
    std::vector<PairPlace> places;
    bool folderReadable = true;  // false: the folder cannot be read now, nothing is decided
    ErrorCode folderError = ErrorCode::PathNotFound;  // why, when it cannot
};

// The unfinished journal of BaseDir (the commit's, else the undo's), or nothing.
std::optional<UnfinishedJournal> findUnfinishedJournal(Platform& platform,
                                                       const std::u16string& baseDir);

// A file that the recovery could not give the name it chose, and why.
struct RecoveryFailure {
    std::u16string from;
    std::u16string to;
    int code = 0;
};

struct RecoveryResult {
    RecoveryChoice choice = RecoveryChoice::Leave;
    std::size_t underNew = 0;  // files under their new names afterwards
    std::size_t underOld = 0;  // files under their old names afterwards
    std::size_t missing = 0;   // files under neither name (gone before the recovery)
    std::vector<RecoveryFailure> failed;
    bool cancelled = false;
};

// Carries out the user's choice: Finish renames the files still under their old names, in
// pair order; Rollback gives the renamed files their old names back, in reverse order; Leave
// renames nothing. A file left under the hidden hop name gets its new name (Finish) or its
// old one (Rollback, Leave), the other when that one is taken, and this comes first, before
// anything can stop the work. Nothing is ever replaced. The journal records the choice and
// the place of every file afterwards, and is finished, so that the question is not asked
// again.
RecoveryResult recoverUnfinished(Platform& platform, UnfinishedJournal& unfinished,
                                 RecoveryChoice choice, WorkProgress& progress);

}  // namespace minamori
