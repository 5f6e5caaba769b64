#pragma once

#include <functional>
#include <optional>
#include <string>

#include "form/Form1.h"

namespace minamori {

// A path handed in from outside made absolute against the working directory, as a string:
// nothing is looked at (a later start hands it on so, reading nothing).
std::u16string absolutePathFrom(const std::u16string& workingDirectory, const std::u16string& path);

// The folder that a path handed in from outside the window names (the command line, a later
// start, a drop): the folder itself, or the folder of a file (or of anything else that is no
// folder). A relative path is taken from the working directory. The path unchanged, made
// absolute, when nothing is found there: opening it then fails as for any folder gone.
std::u16string folderNamedBy(Platform& platform, const std::u16string& path);
// folderNamedBy, with the first look at the path made under stop (Platform::checkFolderInSteps):
// nothing when stop said so before the look had an answer (a volume whose server stopped).
std::optional<std::u16string> folderNamedBy(Platform& platform, const std::u16string& path,
                                            const std::function<bool()>& stop);

// Opens a folder handed in from outside the window as the start-up opens the remembered one:
// the drive list is set to its drive, then the folder list to the folder, and the handlers of
// the folder browsing run on the changes as when the user opens a folder (the provisional
// names are blanked). A folder that cannot be read is not opened, and nothing changes; false
// then.
bool openFolderFromOutside(Form1& form, const std::u16string& folder);

}  // namespace minamori
