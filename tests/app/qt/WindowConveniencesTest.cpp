// The conveniences a desktop user expects of the window, through its real widgets: a second
// start brings the running window forward.

#include <filesystem>

#include <QApplication>
#include <QTest>

#include "WindowSession.h"
#include "app/Handlers.h"
#include "app/Lifecycle.h"

using minamori::testing::TempDir;
using minamori::testing::WindowSession;

class WindowConveniencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartBringsTheWindowForward_data();
    void aSecondStartBringsTheWindowForward();
};

namespace {

// A second start of the program in its own working directory, while the session runs.
minamori::StartupOutcome startSecondInstance(const WindowSession& session,
                                             const TempDir& workingDirectory) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workingDirectory.path());
    minamori::PosixPlatform::Options options;
    options.lockPath = session.lockFolder.pathOf("instance.lock");
    minamori::PosixPlatform platform(options);
    minamori::MessageBoxes messages;
    minamori::Form1 form(platform, messages);
    minamori::connectHandlers(form);
    const minamori::StartupOutcome outcome = minamori::runStartup(form);
    std::filesystem::current_path(previous);
    return outcome;
}

}  // namespace

void WindowConveniencesTest::aSecondStartBringsTheWindowForward_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("behind another window") << false;
    QTest::newRow("minimised") << true;
}

void WindowConveniencesTest::aSecondStartBringsTheWindowForward() {
    QFETCH(bool, minimised);
    TempDir work;
    WindowSession session(work);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (minimised) {
        session.window->showMinimized();
        QTRY_VERIFY(session.window->isMinimized());
    }
    QVERIFY(!session.window->isActiveWindow());

    TempDir secondWork;
    QCOMPARE(startSecondInstance(session, secondWork), minamori::StartupOutcome::AnotherInstance);

    QTRY_VERIFY(session.window->isActiveWindow());
    QVERIFY(!session.window->isMinimized());
    QVERIFY(session.window->isVisible());
    // The second start loaded no list and saved nothing; only the settings file of a first
    // start in its folder was written.
    QCOMPARE(secondWork.entries(), std::vector<std::string>{"tel-oru.ini"});
    QVERIFY(session.messages.heldBack().empty());
}

MINAMORI_WINDOW_TEST_MAIN(WindowConveniencesTest)
#include "WindowConveniencesTest.moc"
