#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "renaming/FileRefusal.h"
#include "rules/Journal.h"
#include "rules/UndoRefusal.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

// The undo of the last job made with the lists of a folder, by the window or by minamori-cli,
// from any folder of that job: every folder of the job gets its old names back.
namespace minamori {

struct UndoOutcome {
    enum class Verdict {
        Done,           // the files still under their new names were tried (see the lists)
        Refused,        // a folder of the job is replaced or unreadable: nothing was asked
        NothingToUndo,  // the last job of the lists' folder was not in this folder, or there
                        // was none, or it was undone already
        NothingLeft,    // none of its files bears its new name any more
        Declined,       // the user said no
    };
    Verdict verdict = Verdict::Done;
    std::vector<RenamePair> restored;    // current name -> old name, in the order of the renames
    std::vector<FileRefusal> leftAlone;  // changed since (Skipped) or failed, with the code
    // The folder of each of restored and of leftAlone (they may be of several folders).
    std::vector<std::u16string> restoredIn;
    std::vector<std::u16string> leftAloneIn;
    // Why nothing or not everything was undone, one notice each (Refused and Done).
    std::vector<Notice> notices;
    // The same in one notice, as the window tells it in one box (nothing when all went well).
    std::optional<Notice> report;
    bool earlierWorkWaits = false;  // nothing was renamed: an earlier job waits
    bool cancelled = false;         // stopped before the last file
};

// Gives the files of the last job of workDir (the folder of the lists, ending in "/") their old
// names back when it renamed in the folder of that identity: in every folder of the job.
// confirm is asked first with the number of files that would get their old names back and of
// the folders they are in; false leaves everything as it is.
UndoOutcome undoLastJob(Platform& platform, const std::u16string& workDir,
                        const FolderIdentity& folder,
                        const std::function<bool(std::size_t files, std::size_t folders)>& confirm,
                        WorkProgress& progress, unsigned threads = 1);

// How many files the undo would give their old names back from the folder of that identity:
// nothing when there is no job of it to undo.
std::optional<std::size_t> undoableFileCount(Platform& platform, const std::u16string& workDir,
                                             const FolderIdentity& folder);

// Why there is no undo from the folder (nothing when there is one); no folder stands for one
// that is not the job's.
std::optional<UndoRefusal> undoRefusal(Platform& platform, const std::u16string& workDir,
                                       const std::optional<FolderIdentity>& folder);

}  // namespace minamori
