#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "rules/PairsOnDisk.h"
#include "rules/UndoRefusal.h"
#include "rules/WorkProgress.h"

// The one place that renames files: the commit, the undo of the last commit and every choice of
// the recovery of unfinished work run the same loop. It keeps the same promises for all of them:
//
// - The folder is held as one handle for the whole run; the undo and the recovery open the
//   journal's folder by its path and go on only when it is that very folder (the journal
//   records its device and inode), so a folder moved away or a link put in its place is never
//   renamed in (FolderReplaced).
// - The journal's head is on disk before the first rename, or nothing is renamed; each outcome
//   is recorded as the rename happens; a failed append is reported, not hidden.
// - Nothing is ever replaced; a source is renamed only while it is a plain file or a link to
//   one; a change of letter case only passes through the journal's hop name, no other rename.
// - Progress is told after every rename, and the user may stop between two of them.
// - While an earlier journal waits unfinished for the user's answer, no new commit or undo
//   runs: its journal would take the place of the one that waits.
// - The report of a run tells what this run did, pair by pair, and nothing else.
//
// A front end needs no window for it: the commit takes a held folder and pairs of names, the
// undo and the recovery a working directory (where the journals live, journalPath).
namespace minamori {

// What one run did.
struct EngineRun {
    enum class Verdict {
        Done,         // the pairs were run (some may have failed or been skipped: see results)
        NothingToDo,  // no pair to rename
        // Nothing was renamed:
        FolderReplaced,     // the path names another folder, or none, than the one to rename in
        FolderUnreadable,   // the folder could not be opened (code)
        JournalNotWritten,  // the journal's head could not be written (code, journalPath)
        EarlierWorkWaits,   // the unfinished journal at journalPath, about folder, waits
    };

    Verdict verdict = Verdict::Done;
    ErrorCode code = ErrorCode::PathFileAccessError;  // for FolderUnreadable, JournalNotWritten
    JournalKind kind = JournalKind::Commit;
    std::u16string folder;  // the (first) folder renamed in (for EarlierWorkWaits: the waiting one)
    std::u16string journalPath;     // this run's journal (for EarlierWorkWaits: the waiting one)
    std::vector<RenamePair> pairs;  // the journal's pairs, in their order
    // The job's folders, each with where its pairs begin (as the journal's jobFolders); empty
    // when nothing was renamed.
    std::vector<JournalFolder> folders;
    // Folders of a job left out before anything was renamed: their path no longer names the
    // folder held (FolderReplaced, for that folder alone).
    std::vector<std::u16string> foldersReplaced;
    // One per pair: what this run did with it. Unknown for a pair it was not to try (an
    // earlier undo gave that file its old name back already); NotReached after a stop.
    std::vector<PairResult> results;
    std::size_t steps = 0;    // the renames this run was to try
    std::size_t reached = 0;  // of them, those tried before the end or the stop
    bool cancelled = false;
    // An outcome could not be appended to the journal (a full disk): it lacks the later ones
    // and stays unfinished, so the next start decides from the disk.
    std::optional<ErrorCode> journalIncomplete;
    // The folders whose volume has neither no-replace renames nor hard links, where this run's
    // renames went the weaker way (HeldFolder::renamedWithoutFullGuard).
    std::vector<std::u16string> foldersWithoutFullGuard;

    std::size_t count(PairOutcome outcome) const;
};

// --- Commit

// Renames pairs (current name -> new name, in the order given, which keeps each target free at
// its turn) in folder, which the caller holds since it read the names at folderPath. The
// journal, in workDir, is written first. A failed pair is recorded and the next one goes on.
// Nothing is renamed while an earlier journal waits, when folderPath no longer names folder, or
// when the journal cannot be written (also when a file that is not the user's own lies under its
// name: it is not written through).
EngineRun commitRenames(Platform& platform, const std::u16string& workDir, HeldFolder& folder,
                        const std::u16string& folderPath, std::vector<RenamePair> pairs,
                        WorkProgress& progress);

// A folder of a job: held since its names were read at path, and its pairs.
struct FolderRenames {
    HeldFolder* folder = nullptr;
    std::u16string path;
    std::vector<RenamePair> pairs;
};

// One job over several folders, under one journal: as commitRenames in each folder, each
// folder's pairs in their order. A folder whose path no longer names the folder held is left
// out (foldersReplaced); nothing is renamed when all are. On more than one thread, the renames
// run on up to threads threads of their own, the folders at once; progress counts the renames
// of the whole job, told on the calling thread, and a stop ends every folder's renames between
// two of them.
EngineRun commitJob(Platform& platform, const std::u16string& workDir,
                    std::vector<FolderRenames> folders, WorkProgress& progress,
                    unsigned threads = 1);

// --- Undo of the last commit

struct UndoPlan {
    JournalHead commit;  // the last commit's head (its folders; its pairs left out)
    // New name -> old name of every pair it renamed, folder after folder, in each folder last
    // first.
    std::vector<RenamePair> pairs;
    // The folders with a pair to undo, each with where its pairs begin in pairs.
    std::vector<JournalFolder> folders;
    // One per pair: an earlier undo of this commit (stopped, or left after a crash) gave that
    // file its old name back already; the undo does not try it again, nor report it.
    std::vector<bool> restored;
    // The undo journal found unfinished (its work waits for the recovery's question): the undo
    // refuses to run, as a new journal would take its place.
    bool undoJournalWaits = false;

    std::size_t toUndo() const;
};

// The undo of the last commit of workDir when it renamed in the folder of that identity (any
// folder of its job): nothing when there is no finished commit journal of the user's own for
// it, or when every file it renamed was given its old name back already.
std::optional<UndoPlan> planUndo(Platform& platform, const std::u16string& workDir,
                                 const FolderIdentity& folder);

// Why planUndo gives nothing for the folder of that identity (nothing when it gives a plan);
// no folder stands for one that is not the commit's.
std::optional<UndoRefusal> whyNoUndo(Platform& platform, const std::u16string& workDir,
                                     const std::optional<FolderIdentity>& folder);

// The commit's very folder, held, and its files as they are now: what the undo would give
// back (count, the files of the plan that still bear their new names). verdict is Done, else
// FolderReplaced or FolderUnreadable (code) as the undo would refuse, with nothing held.
struct UndoableFiles {
    EngineRun::Verdict verdict = EngineRun::Verdict::Done;
    ErrorCode code = ErrorCode::PathFileAccessError;
    std::u16string refusedFolder;  // the folder of the job that is replaced or unreadable
    std::size_t count = 0;
    std::size_t folderCount = 0;  // the folders of the job holding a file of count
    std::vector<std::shared_ptr<HeldFolder>> folders;  // one per folder of the plan
    // What each pair's current name (its new name) was when the folder was read, once it was
    // held: the undo renames only a file found so, and looks again at the type of a source only
    // when the folder changed since (HeldFolder::beginRenaming).
    enum class Found : std::uint8_t { Nothing, File, Folder };
    std::vector<Found> sources;
};
UndoableFiles filesStillRenamed(Platform& platform, const UndoPlan& plan);

// Gives the files of the plan not restored yet their old names back, last renamed first, under
// the undo's own journal (which also records the pairs restored before, so that a later undo
// knows them). A file that is gone (53) or whose old name is taken (58) changed since the commit
// and is skipped; one that is no longer a file is left alone. Renames in files' folder, as
// filesStillRenamed found it (call it right before, or reuse its answer after a question: a
// change of the folder since is noticed). The plan is taken: its pairs come back in the run's.
EngineRun undoCommit(Platform& platform, const std::u16string& workDir, UndoPlan plan,
                     const UndoableFiles& files, WorkProgress& progress, unsigned threads = 1);

// --- Recovery of work that did not finish

// A journal of workDir whose work did not finish (the process ended in the middle, or its
// outcomes could not all be recorded), with where each of its files is now.
struct UnfinishedJournal {
    enum class FolderState {
        Readable,    // the journal's folder, held in folder; places are known
        Unreadable,  // the folder cannot be read now (folderError): nothing is decided
        Replaced,    // the path names another folder: nothing is decided
    };

    std::u16string path;
    Journal journal;
    FolderState folderState = FolderState::Readable;  // of every folder of the job
    ErrorCode folderError = ErrorCode::PathNotFound;
    std::u16string problemFolder;                      // the folder that is Unreadable or Replaced
    std::vector<std::shared_ptr<HeldFolder>> folders;  // one per folder of the job: Readable
    std::vector<PairPlace> places;

    // Whether the folder of that identity is one of the job's.
    bool holds(const FolderIdentity& identity) const;
};

struct JournalSearch {
    std::optional<UnfinishedJournal> unfinished;  // the commit's, else the undo's
    // Files under a journal's name that were not read (JournalFile::State::Ignored), untouched.
    std::vector<std::u16string> ignored;
};

JournalSearch findUnfinishedJournal(Platform& platform, const std::u16string& workDir);

// A file that the recovery could not give the name it chose, and why.
struct RecoveryFailure {
    std::u16string from;
    std::u16string to;
    ErrorCode code = ErrorCode::PathFileAccessError;
    bool sourceNotAFile = false;
};

struct RecoveryRun {
    RecoveryChoice choice = RecoveryChoice::Leave;
    std::size_t underNew = 0;  // files under their new names afterwards
    std::size_t underOld = 0;  // files under their old names afterwards
    std::size_t missing = 0;   // files under neither name (gone before the recovery)
    std::vector<RecoveryFailure> failed;
    bool cancelled = false;
    std::optional<ErrorCode> journalIncomplete;           // as EngineRun's
    std::vector<std::u16string> foldersWithoutFullGuard;  // as EngineRun's
};

// Carries out the user's choice on a Readable journal: Finish renames the files still under
// their old names, in pair order; Rollback gives the renamed files their old names back, last
// first; Leave renames nothing. A file left under the hop name gets its new name (Finish) or
// its old one (Rollback, Leave), the other when that one is taken, and this comes first, before
// anything can stop the work. The journal records the choice, each rename as it happens, then
// the place of every file, and is finished, so that the question is not asked again.
RecoveryRun recoverUnfinished(Platform& platform, UnfinishedJournal& unfinished,
                              RecoveryChoice choice, WorkProgress& progress, unsigned threads = 1);

}  // namespace minamori
