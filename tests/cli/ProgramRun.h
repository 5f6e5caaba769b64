#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/Platform.h"
#include "support/TempDir.h"

namespace minamori::cli::testing {

// Every file below folder (not through links), by its path from there, sorted: what a run
// left on disk.
std::vector<std::string> filesBelow(const std::string& folder);

// What one run of the real minamori-cli gave.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the minamori-cli of this build in workDir with arguments, standard input from input (no
// terminal anywhere), a private runtime folder (runtimeDir, mode 0700), LC_ALL=C.UTF-8, a
// HOME of the run's own without XDG_DATA_HOME and XDG_STATE_HOME (so never the user's lists or
// journals), and then the variables of environment ("NAME=value"; "NAME" alone takes NAME
// away).
ProgramRun runProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                      const std::string& runtimeDir, std::string_view input = {},
                      const std::vector<std::string>& environment = {});

// The command line run in this process on platform (a double, or the real one with a working
// directory of the test's own), with standard input empty and no terminal.
ProgramRun runInProcess(Platform& platform, const std::vector<std::string>& arguments);

// The same run, started and left to run while the test acts on the disk or signals it.
class StartedProgram {
public:
    StartedProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                   const std::string& runtimeDir, std::string_view input = {},
                   const std::vector<std::string>& environment = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void signal(int signalNumber) const;
    // Waits for its end; status is -1 when a signal ended it.
    ProgramRun wait();

private:
    minamori::testing::TempDir streams_;
    pid_t child_ = -1;
};

}  // namespace minamori::cli::testing
