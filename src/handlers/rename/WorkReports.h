#pragma once

#include <optional>
#include <string>

#include "engine/RenameEngine.h"
#include "form/Form1.h"
#include "texts/Notice.h"

// What the commit, the undo and the recovery share once the engine has run: the notice of
// what it did, and the step after the work.
namespace minamori {

// The one notice of a commit's or an undo's run, from what the engine did in it (nothing when
// every file got its name). A FolderReplaced verdict of a commit is the commit's own to word.
std::optional<Notice> runNotice(const EngineRun& run);

// After the work, as after a commit: PendingRename 0, the provisional names blank, the folder
// view read afresh (folderPath ends in "/"), then the report told, once the view shows the
// disk.
void afterTheWork(Form1& form, const std::u16string& folderPath,
                  const std::optional<Notice>& report);

}  // namespace minamori
