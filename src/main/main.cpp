#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>

#include "form/Form1.h"
#include "main/ProgramArguments.h"
#include "main/TerminationSignals.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "texts/ProgramTexts.h"
#include "window/MainWindow.h"
#include "window/MessageBoxes.h"
#include "window/WindowFonts.h"
#include "wiring/Handlers.h"

#ifndef MINAMORI_VERSION
#define MINAMORI_VERSION "unknown"
#endif

namespace {

void writeText(std::FILE* stream, const std::u16string& text) {
    const std::string bytes = minamori::encodeFileName(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Read before the application is made: --help and --version need no display.
    const minamori::ProgramArguments arguments =
        minamori::readProgramArguments(std::vector<std::string>(argv, argv + argc));
    switch (arguments.action) {
        case minamori::ProgramArguments::Action::ShowUsage:
            writeText(stdout, minamori::program::kUsageText);
            return 0;
        case minamori::ProgramArguments::Action::ShowVersion:
            std::fputs("minamori " MINAMORI_VERSION "\n", stdout);
            return 0;
        case minamori::ProgramArguments::Action::UnknownOption:
            writeText(stderr, minamori::program::unknownOptionText(
                                  minamori::decodeFileName(arguments.unknownOption)) +
                                  u"\n\n" + minamori::program::kUsageText);
            return 2;
        case minamori::ProgramArguments::Action::Run:
            break;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("minamori"));
    minamori::fonts::registerSubstitutes();
    QApplication::setFont(minamori::fonts::standardFont());

    minamori::PosixPlatform platform;
    minamori::MessageBoxes messages;
    // One argument: a folder (or a file, for its folder) to show in place of the remembered
    // one. The name's bytes are kept as they are.
    minamori::StartupRequest request;
    request.pathToOpen = minamori::decodeFileName(arguments.folder);
    // Before the form, which reads its working directory: a second start touches nothing there.
    switch (minamori::wiring::findRunningInstance(platform, messages, request)) {
        case minamori::StartupOutcome::AnotherInstance:
            return 0;
        case minamori::StartupOutcome::CannotStart:
            messages.showHeldBack();
            return 1;
        case minamori::StartupOutcome::ShowWindow:
            break;
    }
    minamori::Form1 form(platform, messages);
    minamori::connectHandlers(form);
    // The window is shown before the remembered folder is read: a slow or huge folder shows
    // its progress instead of no window for seconds.
    minamori::PendingStartup pending;
    switch (minamori::wiring::startBeforeWindow(form, request, pending)) {
        case minamori::StartupOutcome::AnotherInstance:
            return 0;
        case minamori::StartupOutcome::CannotStart:
            messages.showHeldBack();
            return 1;
        case minamori::StartupOutcome::ShowWindow:
            break;
    }

    int status = 0;
    bool terminated = false;
    {
        minamori::MainWindow window(form, messages);
        // Ended by a signal, the program closes its window as the close box does.
        minamori::TerminationSignals termination;
        QObject::connect(&termination, &minamori::TerminationSignals::terminationRequested, &window,
                         [&window, &terminated] {
                             terminated = true;
                             window.closeForTermination();
                         });
        window.show();
        if (!window.openRememberedFolderAtStart(pending)) {
            window.abandonStart();
            messages.showHeldBack();
            return 1;
        }
        if (!window.closedDuringStart()) {
            window.offerRecoveryAtStart();
        }
        // Closed already (a signal while it was first painted): no event loop would end.
        status = window.isVisible() ? QApplication::exec() : 0;
    }
    // What the shutdown sequence had to tell (a list that could not be saved) outlives the
    // window; ended by a signal, the program waits for no one to read it.
    if (terminated) {
        messages.writeHeldBack(stderr);
    } else {
        messages.showHeldBack();
    }
    return status;
}
