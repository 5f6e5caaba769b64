#pragma once

#include <string>

#include "form/Form1.h"

namespace minamori {

// Makes the file list read the folder afresh after a commit: the folder list is set to
// BaseDir without its last character, then to the root of the drive holding the folder, then
// to the folder itself (a drive's root written without its last character is the drive
// alone), and each real change runs the folder handler. Where none of these changes the
// folder list (the folder and BaseDir are the same drive root) or one of them fails, the file
// list is read again directly. Nothing escapes: a read that still fails is told to the user.
// Where the lists show the folder and the folder list foresees that the settings bring it
// back there (FolderList::foresee), it only passes through the stops between, keeping what
// they would leave in it, and the folder is read once, for both lists, as the last setting
// would read it. The mount table is read once.
// folderPath is the commit's folder path, ending in "/".
void refreshFolderView(Form1& form, const std::u16string& folderPath);

}  // namespace minamori
