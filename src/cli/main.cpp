// minamori-cli: the command line over the lists of the window, on the real platform.
#include <atomic>
#include <csignal>
#include <iostream>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/posix/PosixPlatform.h"

namespace {

// The signal that asked the work to stop; 0 while none did.
std::atomic<int> stopSignal{0};

extern "C" void requestStop(int signal) {
    stopSignal.store(signal);
}

}  // namespace

int main(int argc, char** argv) {
    // An interrupt, a hang-up or a termination stops the work between two renames, so that the
    // journal says where it stopped; a second one ends the program at once.
    struct sigaction stop {};
    stop.sa_handler = requestStop;
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    // A closed terminal too: ended halfway, the rename would leave its journal unfinished.
    sigaction(SIGHUP, &stop, nullptr);
    // Output into a pipe that closed early (| head) must not end a rename halfway.
    std::signal(SIGPIPE, SIG_IGN);

    // A walk holds every folder of the job open: as many descriptors as the system lets it.
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    minamori::PosixPlatform::Options options;
    options.commandLine = true;
    minamori::PosixPlatform platform(options);
    minamori::cli::Console console{.in = std::cin,
                                   .out = std::cout,
                                   .err = std::cerr,
                                   .inIsTerminal = ::isatty(STDIN_FILENO) == 1,
                                   .errIsTerminal = ::isatty(STDERR_FILENO) == 1,
                                   .stopRequested = [] { return stopSignal.load() != 0; }};
    const int status = minamori::cli::runCommandLine(platform, arguments, console);
    // Stopped by a signal, the program ends as the shell reports a process the signal ended
    // (130 after an interrupt, 143 after a termination), so that a script tells a stop apart
    // from refused files (1).
    const int signal = stopSignal.load();
    return signal != 0 ? 128 + signal : status;
}
