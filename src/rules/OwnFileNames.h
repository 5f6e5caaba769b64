#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Journal.h"

// The names of the program's own files in its working directory (BaseDir): the twenty lists,
// list 00, the settings file, and whatever else the program keeps there. The renaming never
// gives these names to a file of BaseDir, nor takes them from one.
namespace minamori {

inline constexpr std::u16string_view kSettingsFileName = u"tel-oru.ini";

// The program's own files other than the list files. A new file of the program's own in
// BaseDir is added here.
inline constexpr std::array kOwnFileNames = {kSettingsFileName, kJournalFileName,
                                             kUndoJournalFileName};

// sakujo00.txt to sakujo20.txt.
bool isListFileName(std::u16string_view name);

// Every name of the program's own files: the list files 00 to 20, then kOwnFileNames.
std::vector<std::u16string> ownFileNames();

// A list file's name or one of kOwnFileNames. Exact and case-sensitive, as file names are.
bool isOwnFileName(std::u16string_view name);

}  // namespace minamori
