#pragma once

#include <string>

namespace minamori {

// The program's folder of state private to the user, by the XDG rules: $XDG_STATE_HOME/minamori
// when XDG_STATE_HOME is an absolute path, else $HOME/.local/state/minamori; "" without either.
std::string stateFolderFromEnvironment();

// The folder where the window started from the desktop entry keeps its lists (the launcher
// starts it there): $XDG_DATA_HOME/minamori when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/minamori; "" without either.
std::string dataFolderFromEnvironment();

// Makes folder and its missing parents, each new one with mode 0700. Throws PlatformError when
// folder is then not a folder owned by the user that no one else may write to (a journal there
// is the user's record of renames): 76 when it is no folder, FolderNotOwn when it is another
// user's, FolderOpenToOthers when others may write to it; else the code of the failed mkdir.
void makePrivateFolder(const std::string& folder);

}  // namespace minamori
