#pragma once

#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "rules/RenameTarget.h"
#include "rules/UndoRefusal.h"

namespace minamori {

// What the program tells the user, as data. The handlers and the window hand a notice to
// UserMessages; the catalogue (texts/Catalogue.h) words it.

// The steps whose failure the user is told of.
enum class FailedStep {
    SaveList,         // saving the deletion list of the editor
    LoadList,         // loading a deletion list into the editor
    SaveHistory,      // writing the change history after a pair was deleted
    ReadFolderAgain,  // reading the folder again after a commit
    // Start-up, which then ends.
    StartReadWorkingFolder,   // finding BaseDir, or showing the working folder in Label1
    StartReadSettings,        // reading the remembered folder from the settings file
    StartCreateSettings,      // writing a missing settings file
    StartChooseDrive,         // pointing the drive list at the remembered folder
    StartOpenFolder,          // pointing the folder list at the remembered folder
    StartCheckOtherInstance,  // asking whether another instance runs
    StartLoadList,            // loading list 01
    // Shutdown, which goes on.
    RememberShownFolder,  // writing the folder shown to the settings file
    // The window.
    FinishAction,  // a file operation failed that no handler caught
    // The journal of a commit or an undo, written before the first rename.
    WriteJournal,    // it could not be written, so nothing was renamed
    OpenUndoFolder,  // the folder of the commit to undo could not be opened: nothing renamed
    AppendRecovery,  // the recovery's records could not be added to the journal: nothing renamed
};

// A step failed on a file operation.
struct StepFailed {
    FailedStep step;
    ErrorCode code;
    std::u16string path;  // what it failed on; empty when no path is concerned

    friend bool operator==(const StepFailed&, const StepFailed&) = default;
};

StepFailed stepFailed(FailedStep step, const PlatformError& error);

// A file whose provisional name the commit refuses, and why.
struct RefusedTarget {
    std::u16string from;
    std::u16string to;
    TargetRefusal reason;

    friend bool operator==(const RefusedTarget&, const RefusedTarget&) = default;
};

// The commit renamed nothing: these files' targets cannot be names, in file-list order.
struct TargetsRefused {
    std::vector<RefusedTarget> files;

    friend bool operator==(const TargetsRefused&, const TargetsRefused&) = default;
};

// A file whose rename failed, with the code of the failure; or that was left alone because
// it is no longer a file (a folder or a named pipe took its name since the folder was read),
// when the code says nothing.
struct FailedRename {
    std::u16string from;
    std::u16string to;
    ErrorCode code;
    bool sourceNotAFile = false;

    friend bool operator==(const FailedRename&, const FailedRename&) = default;
};

// The commit renamed the other files; these kept their names, in the order they were tried.
struct RenamesFailed {
    std::vector<FailedRename> files;

    friend bool operator==(const RenamesFailed&, const RenamesFailed&) = default;
};

// The commit renamed nothing: the folder's path no longer names the folder whose files were
// read (it was moved away, or another folder or a link to one took its path). The folder view
// has been read afresh.
struct FolderReplaced {
    std::u16string path;

    friend bool operator==(const FolderReplaced&, const FolderReplaced&) = default;
};

// The collision numbering gave up on at least one file, which keeps its current name.
struct NumberingGaveUp {
    friend bool operator==(const NumberingGaveUp&, const NumberingGaveUp&) = default;
};

// Why one file keeps its current name in a provisional renaming, although the rule rewrote it.
enum class KeptReason {
    EmptyName,        // the new name would be empty
    HiddenName,       // it would begin with "." and hide the file
    OwnFile,          // in BaseDir, the file or its new name is one of the program's own
    NumberingGaveUp,  // the collision numbering found no free name
};

// A file that keeps its current name, and why.
struct KeptName {
    std::u16string name;
    KeptReason reason;

    friend bool operator==(const KeptName&, const KeptName&) = default;
};

// The provisional renaming left these files their current names, in file-list order: a new
// name that would be empty names no file, one that would begin with "." hides the file on this
// system, and the program's own files in its working directory keep theirs (reasons EmptyName,
// HiddenName, OwnFile; the numbering's giving up is told by NumberingGaveUp).
struct NamesKept {
    std::vector<KeptName> files;

    friend bool operator==(const NamesKept&, const NamesKept&) = default;
};

// An exception that is no PlatformError escaped a user action; what() as it came, in UTF-8.
struct UnexpectedError {
    std::string what;

    friend bool operator==(const UnexpectedError&, const UnexpectedError&) = default;
};

// The user stopped a commit or an undo: done of total files were handled, the rest keep
// their names.
struct WorkCancelled {
    JournalKind kind;
    std::size_t done;
    std::size_t total;

    friend bool operator==(const WorkCancelled&, const WorkCancelled&) = default;
};

// The undo left these files alone: each changed since the commit (renamed again or deleted,
// 53, or its old name taken by another file, 58). In the order they were tried.
struct UndoSkipped {
    std::vector<FailedRename> files;

    friend bool operator==(const UndoSkipped&, const UndoSkipped&) = default;
};

// UndoRefusal (rules/UndoRefusal.h): the undo was asked for, but cannot act on the folder
// shown, and why.

// The undo found no file of the last commit under its new name any more.
struct NothingLeftToUndo {
    friend bool operator==(const NothingLeftToUndo&, const NothingLeftToUndo&) = default;
};

// A commit or an undo did not finish, but its folder cannot be read now: the question waits
// for the next start.
struct RecoveryPostponed {
    std::u16string folder;
    ErrorCode code;

    friend bool operator==(const RecoveryPostponed&, const RecoveryPostponed&) = default;
};

// What the recovery of unfinished work left: how many files are under their new names, how
// many under their old ones, how many under neither (gone before), and the renames that
// failed.
struct RecoveryDone {
    RecoveryChoice choice;
    std::size_t underNew;
    std::size_t underOld;
    std::size_t missing;
    bool cancelled;
    std::vector<FailedRename> failed;

    friend bool operator==(const RecoveryDone&, const RecoveryDone&) = default;
};

// A commit's, an undo's or a recovery's outcomes could not all be added to its journal (a full
// disk): the journal stays unfinished, and the next start decides from the disk.
struct JournalIncomplete {
    std::u16string path;
    ErrorCode code;

    friend bool operator==(const JournalIncomplete&, const JournalIncomplete&) = default;
};

// A new commit or undo (kind) renamed nothing: an earlier one did not finish, and its journal
// (journalPath, about folder) waits for the answer at a start when its folder can be read.
struct EarlierWorkWaits {
    JournalKind kind;
    std::u16string folder;
    std::u16string journalPath;

    friend bool operator==(const EarlierWorkWaits&, const EarlierWorkWaits&) = default;
};

// The undo renamed nothing: the path of the commit's folder names another folder now, or none.
struct UndoFolderReplaced {
    std::u16string folder;

    friend bool operator==(const UndoFolderReplaced&, const UndoFolderReplaced&) = default;
};

// Work that did not finish is not recovered now: the path of its folder names another folder.
// The question waits for the next start.
struct RecoveryFolderReplaced {
    std::u16string folder;

    friend bool operator==(const RecoveryFolderReplaced&, const RecoveryFolderReplaced&) = default;
};

// A file under a journal's name was not read, and is left as it is: not the user's own plain
// file that no one else may write, or no journal of this program.
struct JournalIgnored {
    std::u16string path;

    friend bool operator==(const JournalIgnored&, const JournalIgnored&) = default;
};

// The renames in folder were made on a volume with neither no-replace renames nor hard links:
// each target's name was taken first by an exclusive create, and only a file that another
// program renamed onto that name in the same instant could have been replaced.
struct RenamedWithoutFullGuard {
    std::u16string folder;

    friend bool operator==(const RenamedWithoutFullGuard&,
                           const RenamedWithoutFullGuard&) = default;
};

// A list file holds a line longer than any list takes (made elsewhere): the list is shown
// empty, and its file is left as it is unless the user saves the list.
struct ListLineTooLong {
    std::u16string path;
    std::size_t line = 0;  // counted from 1

    friend bool operator==(const ListLineTooLong&, const ListLineTooLong&) = default;
};

// The parts of the report of one commit, undo or start-up recovery, told in one message.
using ReportPart = std::variant<WorkCancelled, UndoSkipped, RenamesFailed, JournalIncomplete,
                                RecoveryDone, JournalIgnored, RecoveryPostponed,
                                RecoveryFolderReplaced, StepFailed, RenamedWithoutFullGuard>;
struct WorkReport {
    std::vector<ReportPart> parts;

    friend bool operator==(const WorkReport&, const WorkReport&) = default;
};

using Notice =
    std::variant<StepFailed, TargetsRefused, RenamesFailed, FolderReplaced, NumberingGaveUp,
                 NamesKept, UnexpectedError, WorkCancelled, UndoSkipped, UndoRefusal,
                 NothingLeftToUndo, RecoveryPostponed, RecoveryDone, JournalIncomplete,
                 EarlierWorkWaits, UndoFolderReplaced, RecoveryFolderReplaced, JournalIgnored,
                 RenamedWithoutFullGuard, WorkReport, ListLineTooLong>;

// The one notice of a report: nothing for no part, the part itself for one, a WorkReport for
// more, so that the user reads one message after one action.
std::optional<Notice> reportNotice(std::vector<ReportPart> parts);

// The notice for an exception that escaped a user action: a PlatformError is a StepFailed of
// FailedStep::FinishAction, anything else an UnexpectedError.
Notice noticeOfEscapedException(const std::exception& error);

}  // namespace minamori
