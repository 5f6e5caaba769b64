#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "engine/RenameEngine.h"
#include "engine/WorkProgress.h"
#include "form/Form1.h"
#include "form/UserMessages.h"
#include "handlers/rename/CommitPlan.h"
#include "platform/HeldFolder.h"
#include "platform/Platform.h"
#include "rules/Journal.h"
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
};

// What the rename of a planned folder did, from what the engine did in it.
struct FolderRenamed {
    std::vector<RenamePair> renamed;  // in the order of the renames
    std::vector<FileRefusal> failed;  // each with its code
    // Why nothing or not everything was renamed, in the window's words (a journal that could
    // not be written, an earlier renaming that waits, the work stopped, ...).
    std::vector<Notice> notices;
    bool folderReplaced = false;    // nothing was renamed: the folder is not the one read
    bool earlierWorkWaits = false;  // nothing was renamed, nor will be in another folder
    bool cancelled = false;         // stopped before the last file
};

// What a run of the engine did to each file, and what to tell besides.
void takeRunResults(const EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices);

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

    // Renames what the last plan planned through the engine, as the commit does, with its
    // journal in the folder of the lists.
    FolderRenamed renamePlanned();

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
    std::optional<CommitPlan> commit_;  // of the last plan, when it has something to rename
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
