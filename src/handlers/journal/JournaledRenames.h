#pragma once

#include <cstddef>
#include <vector>

#include "form/WorkProgress.h"
#include "handlers/journal/JournalWriter.h"
#include "platform/Platform.h"

namespace minamori {

// What became of a batch of renames.
struct RenameRun {
    std::vector<PairResult> results;  // one per pair; NotReached after a cancel
    std::size_t reached = 0;          // the pairs tried before the end or the cancel
    bool cancelled = false;

    std::size_t renamed() const;
};

// Renames the head's pairs in their order in its folder, each without replacing anything and
// through the head's hop name, and records each outcome as it comes. A failed rename is
// recorded and the next one goes on; in an undo (the head's kind) a file that is gone (53) or
// whose old name is taken (58) changed since the commit and counts as skipped. progress is
// told after each rename; when the user stops, the files not reached keep their names and the
// journal says where it stopped. The journal is finished at the end.
RenameRun runJournaledRenames(Platform& platform, const JournalHead& head, JournalWriter& journal,
                              WorkProgress& progress, WorkKind kind);

}  // namespace minamori
