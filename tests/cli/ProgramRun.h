#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori::cli::testing {

// What one run of the real minamori-cli gave.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the minamori-cli of this build in workDir with arguments, standard input from input (no
// terminal anywhere), a private runtime folder (runtimeDir, mode 0700) and LC_ALL=C.UTF-8.
ProgramRun runProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                      const std::string& runtimeDir, std::string_view input = {});

}  // namespace minamori::cli::testing
