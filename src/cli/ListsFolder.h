#pragma once

#include <string>

#include "platform/Platform.h"

namespace minamori::cli {

// The folder whose lists minamori-cli reads, and where its journals go, so that the window
// started in that folder undoes what the command line renamed:
// - the folder of --lists (given: as typed, relative to the working directory);
// - else the working directory, when it holds a list file or the settings file of the program;
// - else the folder of the window started from the desktop entry (Platform::dataFolder), when
//   there is one, even before it exists (its lists are then empty, and a journal goes to the
//   state folder under its name);
// - else the working directory.
// An absolute path without a trailing slash.
std::u16string listsFolderOf(Platform& platform, const std::u16string& given);

}  // namespace minamori::cli
