#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/Platform.h"

// minamori-cli as a whole, apart from the process: the arguments in, the exit status out.
namespace minamori::cli {

enum ExitStatus : int {
    kExitDone = 0,          // everything asked was done (nothing to do included)
    kExitFilesRefused = 1,  // a file was refused, kept its name or could not be renamed
    kExitUsage = 2,         // a usage error, or an input that cannot be read
    // After a signal that stopped the work, the program ends with 128 + its number (main).
};

struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inIsTerminal = false;
    bool errIsTerminal = false;
    // True once the user asked the program to stop (an interrupt): the work stops between two
    // renames, as after the window's Cancel.
    std::function<bool()> stopRequested;
};

// Runs the command of the arguments (those after the program's name) in the process's working
// directory, with the lists and the journals of the folder that ListsFolder.h tells.
int runCommandLine(Platform& platform, std::span<const std::string_view> arguments,
                   Console& console);

}  // namespace minamori::cli
