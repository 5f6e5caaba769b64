#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/FolderRenaming.h"
#include "platform/Platform.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

namespace minamori::cli {

// What an undo of the last renaming did.
struct UndoOutcome {
    enum class Verdict {
        Done,           // the files still under their new names were tried (see the lists)
        NothingToUndo,  // the last renaming of the lists' folder was not in this folder,
                        // or there was none, or it was undone already
        NothingLeft,    // none of its files bears its new name any more
        Declined,       // the user said no
    };
    Verdict verdict = Verdict::Done;
    std::vector<RenamePair> restored;    // current name -> old name, in the order of the renames
    std::vector<FileRefusal> leftAlone;  // changed since (Skipped) or failed, with the code
    // The folder of each of restored and of leftAlone (they may be of several folders).
    std::vector<std::u16string> restoredIn;
    std::vector<std::u16string> leftAloneIn;
    // Why nothing or not everything was undone, in the window's words.
    std::vector<Notice> notices;
    bool earlierWorkWaits = false;  // nothing was renamed: an earlier renaming waits
    bool cancelled = false;         // stopped before the last file
};

// Gives the files of the last renaming made with the lists of listsFolder (by the window or
// by minamori-cli) their old names back, when it was made in folder (an absolute path), as the
// window's undo does, with its own journal: in every folder of its job when it was made in
// several. confirm is asked first with the number of files that would get their old names
// back and of the folders they are in; false leaves everything as it is.
UndoOutcome undoLastRenaming(
    Platform& platform, const std::u16string& listsFolder, const std::u16string& folder,
    const std::function<bool(std::size_t files, std::size_t folders)>& confirm,
    WorkProgress& progress, unsigned threads = 1);

}  // namespace minamori::cli
