#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "engine/RenameEngine.h"
#include "form/Form1.h"
#include "form/UserMessages.h"
#include "handlers/rename/CommitPlan.h"
#include "platform/HeldFolder.h"
#include "platform/Platform.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

namespace minamori::cli {

// A file that keeps its name, and why: the rule's new name is of no use, the commit would
// refuse it, or its rename failed.
struct FileRefusal {
    std::u16string from;
    std::u16string to;  // empty when the file keeps its name before any target was settled
    enum class Kind { Kept, TargetRefused, Failed, NotAFile, Skipped } kind = Kind::Kept;
    KeptReason kept = KeptReason::EmptyName;
    TargetRefusal refused = TargetRefusal::Empty;
    ErrorCode code = ErrorCode::PathFileAccessError;

    static FileRefusal keptName(std::u16string from, KeptReason reason);
    static FileRefusal refusedTarget(std::u16string from, std::u16string to, TargetRefusal reason);
    static FileRefusal failedRename(std::u16string from, std::u16string to, Kind kind,
                                    ErrorCode code);

    friend bool operator==(const FileRefusal&, const FileRefusal&) = default;
};

// What the window would do with one folder: the provisional renaming of its files, and what
// the commit would rename.
struct FolderPlan {
    std::u16string folder;
    std::vector<RenamePair> changes;  // in file-list order: the renames the commit makes
    std::vector<FileRefusal> refusals;
    // The commit renames nothing in this folder: a new name no file can bear (a refusal of kind
    // TargetRefused), or the folder was moved or replaced since it was read.
    bool folderLeft = false;
    bool folderReplaced = false;
    bool cancelled = false;  // told to stop: nothing was planned
    // What the commit renames: the folder held since its names were read, and the pairs in
    // their order (none when the commit renames nothing here).
    std::shared_ptr<HeldFolder> held;
    std::u16string heldPath;
    std::vector<RenamePair> pairs;
};

// What the rename of a planned folder did, from what the engine did in it.
struct FolderRenamed {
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
    bool earlierWorkWaits = false;  // nothing was renamed: a job cut short waits
    std::u16string waitingFolder;   // that job's (first) folder
    bool cancelled = false;         // stopped before the last file
};

// What a run of the engine did to each file of its pairs [first, end), and what to tell of the
// whole run besides (when notices is given).
void takeRunResults(const EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices);
void takeRunResults(const EngineRun& run, std::size_t first, std::size_t end,
                    std::vector<RenamePair>& done, std::vector<FileRefusal>& leftAlone);

// The window's renaming without a window: one Form1 with no handlers connected, on which the
// provisional renaming and the commit run exactly as they do behind the buttons. BaseDir is the
// folder of the lists (Arguments::listsFolder, ListsFolder.h); they are read from there and
// never written.
class FolderRenaming {
public:
    // Head mode with list listNumber of listsFolder (a missing list file is an empty list), or
    // anywhere mode with replace. Throws PlatformError when the list cannot be read (53 is never
    // thrown: a missing list is no error).
    FolderRenaming(Platform& platform, const Arguments& arguments, WorkProgress& progress);

    // The provisional renaming of an absolute folder path, which names the folder of that
    // identity (else the folder is left: folderReplaced). Throws PlatformError when the folder
    // cannot be read.
    FolderPlan plan(const std::u16string& folder, const FolderIdentity& identity);

    // Renames what the plans planned, as one job of the engine under one journal in the
    // folder of the lists, on up to threads threads.
    JobRenamed renameJob(const std::vector<FolderPlan>& plans, unsigned threads);

    const std::u16string& baseDir() const { return form_.BaseDir; }

private:
    class IgnoredMessages : public UserMessages {
    public:
        void tell(const Notice& notice) override { told.push_back(notice); }
        std::vector<Notice> told;
    };

    Platform& platform_;
    IgnoredMessages messages_;
    Form1 form_;
};

// The lists as `lists` shows them, read as the window loads them.
struct ListSummary {
    std::u16string title;
    std::size_t patternLines = 0;
};

class ListReader {
public:
    // The lists of folder (ListsFolder.h).
    ListReader(Platform& platform, const std::u16string& folder);

    // List listNumber: nothing when its file is missing. Throws
    // PlatformError when it cannot be read.
    std::optional<ListSummary> read(int listNumber);

private:
    class Unheard : public UserMessages {
    public:
        void tell(const Notice&) override {}
    };

    Platform& platform_;
    Unheard messages_;
    Form1 form_;
};

}  // namespace minamori::cli
