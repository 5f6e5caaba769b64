#pragma once

#include <cstddef>
#include <vector>

#include "platform/Platform.h"
#include "renaming/UnfinishedWork.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

// A job cut short (a kill, a crash, a full disk, a power cut) waits in its journal until it is
// finished or rolled back: what the window's start-up question and minamori-cli's undo and
// resume do with it. The journal is found with findUnfinishedJournal (engine/RenameEngine.h).
namespace minamori {

struct UnfinishedJournal;  // engine/RenameEngine.h

// What to ask about a Readable journal.
UnfinishedWork unfinishedWork(const UnfinishedJournal& unfinished);

// The files that the choice would rename (Finish: those under their old names; Rollback: those
// under their new ones; either way those left under the hop name).
std::size_t filesToMove(const UnfinishedJournal& unfinished, RecoveryChoice choice);

struct RecoveryOutcome {
    // What to tell, in the window's words: what the recovery did (RecoveryDone), a journal that
    // lacks outcomes, the folders renamed without the full guard; or the step that failed.
    std::vector<ReportPart> report;
    bool failed = false;  // the journal could not take the choice: nothing was renamed
    // Some file did not get the name chosen: its rename failed, it was gone, or the work was
    // stopped before it.
    bool filesLeft = false;
    bool journalIncomplete = false;  // the journal lacks outcomes (see JournalIncomplete)
};

// Carries out the choice on a Readable journal (recoverUnfinished), on up to threads threads.
RecoveryOutcome recoverJob(Platform& platform, UnfinishedJournal& unfinished, RecoveryChoice choice,
                           WorkProgress& progress, unsigned threads = 1);

}  // namespace minamori
