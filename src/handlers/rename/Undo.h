#pragma once

#include <cstddef>
#include <optional>

#include "form/Form1.h"
#include "form/UserQuestions.h"
#include "rules/UndoRefusal.h"

namespace minamori {

// Undo of the last commit, one level deep: an undo cannot itself be undone. The last commit's
// journal (kept in BaseDir, or in the state folder when BaseDir cannot take it, JournalFiles.h)
// tells what it renamed; the undo gives those files their old names back when the folder shown
// is that commit's folder.

// How many files the undo would give their old names back (those that still bear their new
// names), or nothing when there is nothing to undo for the folder shown: no finished commit
// journal for that very folder, nothing renamed by it, or every file it renamed given its old
// name back by an undo already (an undo stopped or left after a crash keeps the rest).
std::optional<std::size_t> undoableFileCount(Form1& form);

// Asks for confirmation, then renames every file of the last commit that still bears its new
// name back to its old name, in reverse commit order and never replacing anything, with its
// own journal written first. A file changed since (renamed again, deleted, its old name taken)
// is skipped and reported. Afterwards, as after a commit: PendingRename 0, the provisional
// names blank, the folder view read afresh. When there is nothing to undo, tells why.
void undoLastCommit(Form1& form, UserQuestions& questions);

// Why the undo cannot act on the folder shown (no commit to undo, one of another folder, one
// undone already, ...), by the journals of BaseDir; nothing when undoableFileCount has a count.
std::optional<UndoRefusal> whyNoUndo(Form1& form);

}  // namespace minamori
