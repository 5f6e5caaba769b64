#include <QApplication>

#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "main/TerminationSignals.h"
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

    switch (minamori::runStartup(form)) {
        case minamori::StartupOutcome::AnotherInstance:
            return 0;
        case minamori::StartupOutcome::CannotStart:
            messages.showHeldBack();
            return 1;
        case minamori::StartupOutcome::ShowWindow:
            break;
    }

    int status = 0;
    {
        minamori::MainWindow window(form, messages);
        // Ended by a signal, the program closes its window as the close box does.
        minamori::TerminationSignals termination;
        QObject::connect(&termination, &minamori::TerminationSignals::terminationRequested, &window,
                         &QWidget::close);
        window.show();
        window.offerRecoveryAtStart();
        status = QApplication::exec();
    }
    // What the shutdown sequence had to tell (a list that could not be saved) outlives the
    // window.
    messages.showHeldBack();
    return status;
}
