#pragma once

#include <string>

#include "form/Form1.h"

namespace minamori {

void onDrive1Change(Form1& form);     // the drive handler
void onDir1Change(Form1& form);       // the folder handler
void onFile1PathChange(Form1& form);  // runs the drive handler

// F5: the folder shown is read again, into the folder list and the file list, with what
// opening a folder does (PendingRename 0, the provisional names blanked), so that files and
// folders another program added or removed show. A folder gone meanwhile gives way to the
// nearest one above it that can be read.
void onF5KeyPress(Form1& form);

// What the folder handler does when the folder list comes back to the folder it shows from
// another one, without the two moves: the folder's subfolders and its files are read afresh
// (the files under the progress), the drive handler runs as the file list's move runs it, and
// the provisional names are discarded. A folder that cannot be read any more gives way to the
// nearest readable one, as in the folder handler. True when the files were read afresh.
bool reopenShownFolder(Form1& form);

// Reads the folder shown into the file list again, under the progress (which cannot stop it:
// what the list showed before is no longer true). Fails as FileList::refresh.
void rereadFileList(Form1& form);

// After a failure that the handlers cannot mend (the last good folder deleted meanwhile, its
// drive gone, a folder whose files cannot be listed): all three lists go to the nearest folder
// from start upwards that can still be read. When none can, they stay as they are.
void settleOnReadableFolder(Form1& form, const std::u16string& start);

}  // namespace minamori
