#include <QApplication>

#include "form/Form1.h"
#include "main/TerminationSignals.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "window/MainWindow.h"
#include "window/MessageBoxes.h"
#include "window/WindowFonts.h"
#include "wiring/Handlers.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("minamori"));
    minamori::fonts::registerSubstitutes();
    QApplication::setFont(minamori::fonts::standardFont());

    minamori::PosixPlatform platform;
    minamori::MessageBoxes messages;
    minamori::Form1 form(platform, messages);
    minamori::connectHandlers(form);

    // One argument: a folder (or a file, for its folder) to show in place of the remembered
    // one. QApplication has taken its own options out of argv by now; the name's bytes are
    // kept as they are.
    minamori::StartupRequest request;
    if (argc > 1) {
        request.pathToOpen = minamori::decodeFileName(argv[1]);
    }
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
        window.offerRecoveryAtStart();
        status = QApplication::exec();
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
