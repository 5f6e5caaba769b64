#include "ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "cli/CommandLine.h"
#include "support/TempDir.h"

#ifndef MINAMORI_CLI_PROGRAM
#error "MINAMORI_CLI_PROGRAM names the minamori-cli to run"
#endif

namespace minamori::cli::testing {
namespace {

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

std::vector<std::string> filesBelow(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

StartedProgram::StartedProgram(const std::string& workDir,
                               const std::vector<std::string>& arguments,
                               const std::string& runtimeDir, std::string_view input,
                               const std::vector<std::string>& environment) {
    streams_.createFile("in", input);
    streams_.createFolder("home");
    const std::string in = streams_.pathOf("in");
    const std::string out = streams_.pathOf("out");
    const std::string err = streams_.pathOf("err");

    std::vector<std::string> argv{MINAMORI_CLI_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    argvPointers.reserve(argv.size() + 1);
    for (std::string& argument : argv) {
        argvPointers.push_back(argument.data());
    }
    argvPointers.push_back(nullptr);

    // Never the user's own folders: a home of the run's own, and no XDG folder but the runtime
    // one, unless environment says otherwise. Split before the fork, so that the child only
    // calls setenv and unsetenv; no value: unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> variables{
        {"HOME", streams_.pathOf("home")},
        {"XDG_DATA_HOME", std::nullopt},
        {"XDG_STATE_HOME", std::nullopt},
        {"XDG_RUNTIME_DIR", runtimeDir},
        {"LC_ALL", "C.UTF-8"}};
    for (const std::string& variable : environment) {
        const std::size_t equals = variable.find('=');
        if (equals == std::string::npos) {
            variables.emplace_back(variable, std::nullopt);
        } else {
            variables.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
        }
    }

    child_ = ::fork();
    if (child_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child_ == 0) {
        // Only what is safe after a fork: system calls, then exec.
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
            ::dup2(errFd, 2) < 0 || ::chdir(workDir.c_str()) != 0) {
            ::_exit(126);
        }
        for (const auto& [name, value] : variables) {
            if ((value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str())) !=
                0) {
                ::_exit(126);
            }
        }
        ::execv(argvPointers[0], argvPointers.data());
        ::_exit(127);
    }
}

StartedProgram::~StartedProgram() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        wait();
    }
}

void StartedProgram::signal(int signalNumber) const {
    ::kill(child_, signalNumber);
}

ProgramRun StartedProgram::wait() {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    child_ = -1;
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = contentOf(streams_.pathOf("out"));
    run.err = contentOf(streams_.pathOf("err"));
    return run;
}

ProgramRun runProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                      const std::string& runtimeDir, std::string_view input,
                      const std::vector<std::string>& environment) {
    return StartedProgram(workDir, arguments, runtimeDir, input, environment).wait();
}

ProgramRun runInProcess(Platform& platform, const std::vector<std::string>& arguments) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Console console{.in = in,
                    .out = out,
                    .err = err,
                    .inIsTerminal = false,
                    .errIsTerminal = false,
                    .stopRequested = [] { return false; }};
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    ProgramRun run;
    run.status = runCommandLine(platform, views, console);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace minamori::cli::testing
