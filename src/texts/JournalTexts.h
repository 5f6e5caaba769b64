#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "texts/RenameReport.h"

namespace minamori {

// The texts of the journal, the undo and the recovery, as the user reads them.

// The journal could not be written before the first rename, so nothing was renamed.
std::u16string journalNotWrittenText(const PlatformError& error);

// The user stopped a commit or an undo: done of total files were renamed.
std::u16string workCancelledText(JournalKind kind, std::size_t done, std::size_t total);

// The undo's confirmation.
std::u16string undoQuestionText(std::size_t fileCount);

// The files an undo left alone because they changed since the commit, and those whose
// rename back failed.
std::u16string undoSkippedHeading();
std::u16string undoFailedHeading();

// The undo found no file that still bears its new name.
std::u16string nothingLeftToUndoText();

// The start-up question about unfinished work, and its three answers.
std::u16string recoveryQuestionText(JournalKind kind, const std::u16string& folder,
                                    std::size_t total, std::size_t renamed);
extern const char16_t kRecoveryFinishCaption[];
extern const char16_t kRecoveryRollbackCaption[];
extern const char16_t kRecoveryLeaveCaption[];

// The buttons of the undo's confirmation and of the progress dialog.
extern const char16_t kUndoButtonCaption[];
extern const char16_t kKeepButtonCaption[];
extern const char16_t kCancelButtonCaption[];

// The context-menu entry of the file list that undoes the last commit.
extern const char16_t kUndoMenuCaption[];

// The progress dialog's line for each kind of long work.
std::u16string progressCommitText();
std::u16string progressUndoText();
std::u16string progressRecoveryText();

// The unfinished work's folder cannot be read now; the question comes again at the next start.
std::u16string recoveryFolderUnreadableText(const std::u16string& folder);

// What the recovery did.
std::u16string recoveryDoneText(std::size_t underNew, std::size_t underOld, std::size_t missing,
                                bool cancelled, const std::vector<RenameProblem>& failed);

}  // namespace minamori
