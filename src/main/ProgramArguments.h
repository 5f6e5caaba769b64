#pragma once

#include <string>
#include <vector>

namespace minamori {

// The command line of the window program, read before anything of the window is made, so that
// --help and --version need no display. The options of the toolkit itself (-platform NAME,
// -style=NAME, -reverse...) are passed over for it to take; any other word beginning with "-"
// before "--" is an option the program does not know.
struct ProgramArguments {
    enum class Action {
        Run,            // start the window
        ShowUsage,      // --help (-h): the usage on the standard output, exit 0
        ShowVersion,    // --version: the version on the standard output, exit 0
        UnknownOption,  // the usage on the standard error, exit 2
    };
    Action action = Action::Run;
    std::string folder;         // the folder (or file) to open, its bytes as given; "" for none
    std::string unknownOption;  // for UnknownOption
};

ProgramArguments readProgramArguments(const std::vector<std::string>& arguments);

}  // namespace minamori
