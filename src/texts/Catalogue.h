#pragma once

#include <string>

#include "texts/Notice.h"

namespace minamori {

// The text of a notice, as the user reads it (Japanese), for a message box. Each kind of
// notice has its own wording:
// - StepFailed: what could not be done, the path, and why, by code:
//   "削除リストを保存できませんでした: /home/a/sakujo01.txt（ディスクの空き容量が足りません）";
//   without a path only the reason follows. A code outside the list shows its number.
// - TargetsRefused and RenamesFailed: a heading, then one line "旧名 → 新名（理由）" per file;
//   beyond the first 20 files a last line "ほか N 件" counts the rest, so that the box stays
//   readable. A file that is no longer a file says so in place of a code's reason.
// - FolderReplaced: that nothing was renamed because the folder was moved or replaced, its
//   path, and that the folder was read afresh.
// - NumberingGaveUp: "error発生".
// - NamesKept: how many files keep their names, then one line per reason that occurred with
//   its count, each followed by the names kept for it among the first 10 files, indented; a last
//   line "ほか N 個" counts the rest: "3 個のファイルは今の名前のままにします:\n新しい名前が空に
//   なる: 1 個\n　x.txt\n...".
// - UnexpectedError: "予期しないエラーが発生しました（what）".
// Names and paths are shown readably: file names that are not UTF-8 reach the core as lone
// surrogates, and a name may hold control characters (a line feed, say); both would garble a
// message box, so each becomes the replacement character U+FFFD.
std::u16string messageText(const Notice& notice);

// The reasons of the messages above, for a front end that reports file by file: why a rename
// failed (by code), why a new name cannot be used, why a file keeps its name, and that a file
// is no longer a file.
std::u16string reasonText(ErrorCode code);
std::u16string reasonText(TargetRefusal refusal);
std::u16string reasonText(KeptReason reason);
std::u16string notAFileReasonText();

// The questions and captions of the undo, the recovery and the progress dialog.

// The undo's confirmation: how many files get their old names back, and in how many folders
// when the last commit renamed in several.
std::u16string undoQuestionText(std::size_t fileCount, std::size_t folderCount = 1);
// The start-up question about a commit or an undo that did not finish: its (first) folder and
// how many folders it renamed in, how many files it was to rename and how many of them bear
// their new names now.
std::u16string recoveryQuestionText(JournalKind kind, std::u16string_view folder, std::size_t total,
                                    std::size_t renamed, std::size_t folderCount = 1);
// Why the file list's undo entry is disabled, and what Ctrl+Z says when there is nothing to
// undo (the notice UndoRefusal has this text too).
std::u16string undoUnavailableText(const UndoRefusal& refusal);
// The progress dialog's count: "n / N 個".
std::u16string progressCountText(std::size_t done, std::size_t total);
// What the marks of the provisional names mean, as their tooltips say: a name that got a
// counter, a file that keeps its name.
extern const char16_t kNumberedLineToolTip[];
extern const char16_t kKeptNameLineToolTip[];
// The accessible names of the controls that have no caption of their own nearby.
extern const char16_t kDir1AccessibleName[];
extern const char16_t kDrive1AccessibleName[];
extern const char16_t kList1AccessibleName[];
// The accessible names of ← and →, which step to the list before and after.
extern const char16_t kCommand5AccessibleName[];
extern const char16_t kCommand6AccessibleName[];
// How deep a folder of the folder list lies, for assistive technology: the root is level 1.
std::u16string folderLevelText(int level);

// The progress dialog's line for a commit, an undo or a recovery.
std::u16string progressText(JournalKind kind, bool recovery);
// The progress dialog's line for the provisional renaming.
extern const char16_t kProvisionalRenameProgressText[];
// The progress dialog's line for a folder read, whose total is not known: the files read so far.
std::u16string folderReadProgressText(std::size_t filesRead);

extern const char16_t kUndoMenuCaption[];    // the file list's context-menu entry
extern const char16_t kUndoButtonCaption[];  // the confirmation's buttons
extern const char16_t kKeepButtonCaption[];
// After a list that could not be saved, at the exit or the close box: the question under the
// failure's message, and its two buttons (staying is the default).
extern const char16_t kEndWithoutSavingQuestion[];
extern const char16_t kEndWithoutSavingCaption[];
extern const char16_t kStayCaption[];
extern const char16_t kRecoveryFinishCaption[];  // the recovery question's buttons
extern const char16_t kRecoveryRollbackCaption[];
extern const char16_t kRecoveryLeaveCaption[];
extern const char16_t kCancelButtonCaption[];  // the progress dialog's button

}  // namespace minamori
