// The start as the program makes it: the first part of the start-up, then the window, shown,
// then the second part (the remembered folder, or the folder given) read under the window's
// progress, then the question about unfinished work.

#include <memory>
#include <string>

#include <QListView>
#include <QTest>

#include "support/WindowSession.h"
#include "window/JournalDialogs.h"

using minamori::testing::FormTestBed;
using minamori::testing::Operation;

class WindowStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCloseBeforeTheRememberedFolderIsShownKeepsIt_data();
    void aCloseBeforeTheRememberedFolderIsShownKeepsIt();
};

namespace {

// One start of the program over the bed, up to the window made (not shown yet).
struct ProgramStart {
    explicit ProgramStart(FormTestBed& bed, const minamori::StartupRequest& request = {})
        : form(bed.newForm(&messages)) {
        bed.addMount("/dev/root", "/");
        if (minamori::startBeforeWindow(form, request, pending) !=
            minamori::StartupOutcome::ShowWindow) {
            qFatal("the first part of the start-up did not finish");
        }
        window = std::make_unique<minamori::MainWindow>(form, messages);
    }
    ~ProgramStart() {
        window.reset();
        form.resetProgress();
    }
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // What main does next: shows the window and reads the remembered folder.
    bool showAndFinish() {
        window->show();
        return window->openRememberedFolderAtStart(pending);
    }

    minamori::MessageBoxes messages;
    minamori::Form1& form;
    minamori::PendingStartup pending;
    std::unique_ptr<minamori::MainWindow> window;
};

}  // namespace

void WindowStartTest::aCloseBeforeTheRememberedFolderIsShownKeepsIt_data() {
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("a termination signal") << true;
    QTest::newRow("the close box") << false;
}

// A close while the remembered folder is read the first time (a slow volume) stops the read and
// closes the window; the settings file still names that folder, not the one File1 showed
// before it (the working directory).
void WindowStartTest::aCloseBeforeTheRememberedFolderIsShownKeepsIt() {
    QFETCH(bool, bySignal);
    FormTestBed bed;
    bed.tmp.createFolder("slow");  // an ASCII path: the settings file holds CP932
    bed.tmp.createFiles({"slow/a.txt", "slow/b.txt"});
    const std::string settings = bed.tmp.pathOf("slow") + "\r\n";
    bed.baseDir.createFile("tel-oru.ini", settings);
    bed.platform.slowFolders.insert(bed.path("slow"));
    ProgramStart start(bed);
    bed.platform.beforeCall({Operation::ListFiles}, 1, [&] {
        if (bySignal) {
            start.window->closeForTermination();  // what SIGTERM runs
        } else {
            start.window->close();
        }
    });

    start.showAndFinish();

    QVERIFY(bed.platform.happened());
    QTRY_VERIFY(!start.window->isVisible());
    QCOMPARE(bed.baseDir.readFile("tel-oru.ini"), settings);
    QVERIFY(start.window->closedDuringStart());
}

MINAMORI_WINDOW_TEST_MAIN(WindowStartTest)
#include "WindowStartTest.moc"
