#pragma once

#include <optional>
#include <string>

#include "form/Form1.h"
#include "texts/Notice.h"

// What the commit, the undo and the recovery share once the engine has run: the step after
// the work.
namespace minamori {

// After the work, as after a commit: PendingRename 0, the provisional names blank, the folder
// view read afresh (folderPath ends in "/"), then the report told, once the view shows the
// disk.
void afterTheWork(Form1& form, const std::u16string& folderPath,
                  const std::optional<Notice>& report);

}  // namespace minamori
