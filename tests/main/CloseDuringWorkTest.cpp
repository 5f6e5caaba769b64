// A termination signal or a close of the window while a commit or an undo runs under the
// progress dialog: the work stops after the rename in progress, its journal records the
// cancel, and only then does the shutdown sequence run and the window close. The desktop
// session's request to save (a checkpoint, as far as the program can tell) stops nothing: the
// shutdown sequence runs once the work has ended, and the window stays.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "main/TerminationSignals.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/WindowSession.h"
#include "window/JournalDialogs.h"

using minamori::testing::FormTestBed;
using minamori::testing::Operation;
using minamori::testing::WindowSession;

class CloseDuringWorkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closeWaitsUntilTheWorkHasStopped_data();
    void closeWaitsUntilTheWorkHasStopped();
    void aSessionCheckpointWaitsForTheWorkToEnd_data();
    void aSessionCheckpointWaitsForTheWorkToEnd();
    void terminationDuringTheUndoQuestionClosesAsACloseDoes();
};

namespace {

using Files = std::vector<std::string>;

enum class Work { Commit, Undo };
enum class Closer { Signal, CloseOfTheWindow };

constexpr int kFiles = 12;
constexpr int kCloseAtRename = 8;

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(10 + i) + ".txt";
}

// Takes the default button of the next modal message box (the undo's confirmation).
void pressEnterOnTheNextBox() {
    QTimer::singleShot(10, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            pressEnterOnTheNextBox();
            return;
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
}

}  // namespace

Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Closer)

void CloseDuringWorkTest::closeWaitsUntilTheWorkHasStopped_data() {
    QTest::addColumn<Work>("work");
    QTest::addColumn<Closer>("closer");
    QTest::newRow("SIGTERM during a commit") << Work::Commit << Closer::Signal;
    QTest::newRow("close during a commit") << Work::Commit << Closer::CloseOfTheWindow;
    QTest::newRow("SIGTERM during an undo") << Work::Undo << Closer::Signal;
}

void CloseDuringWorkTest::closeWaitsUntilTheWorkHasStopped() {
    QFETCH(Work, work);
    QFETCH(Closer, closer);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    for (int i = 0; i < kFiles; ++i) {
        bed.baseDir.createFile("files/" + numbered("x", i), std::to_string(i));
    }
    WindowSession session(bed);
    minamori::TerminationSignals termination;
    QObject::connect(&termination, &minamori::TerminationSignals::terminationRequested,
                     session.window.get(), [&session] { session.window->closeForTermination(); });
    session.openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"), QStringLiteral("x"));
    session.click("Command1");
    if (work == Work::Undo) {
        session.click("Command2");  // every file loses its x; the undo gives it back
    }

    // A slow platform: each rename moves the progress dialog's clock on by 100 ms.
    auto now = minamori::WindowProgress::Clock::time_point();
    session.window->progress().useClock([&now] { return now; });
    const int settingsWritesBefore = session.platform.countOf(Operation::WriteFile, u"tel-oru.ini");
    int renames = 0;
    bool shutDownDuringWork = false;
    session.platform.beforeCall({Operation::Rename}, 0, [&] {
        shutDownDuringWork =
            shutDownDuringWork || !session.window->isVisible() ||
            session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") != settingsWritesBefore;
        if (++renames == kCloseAtRename) {
            switch (closer) {
                case Closer::Signal:
                    QCOMPARE(std::raise(SIGTERM), 0);
                    break;
                case Closer::CloseOfTheWindow:
                    QTimer::singleShot(0, session.window.get(), &QWidget::close);
                    break;
            }
        }
        now += std::chrono::milliseconds(100);
    });

    if (work == Work::Commit) {
        session.click("Command2");
    } else {
        pressEnterOnTheNextBox();
        session.window->undoLastCommitOfFolder();
    }

    QVERIFY(!shutDownDuringWork);
    QCOMPARE(renames, kCloseAtRename);
    QTRY_COMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini"),
                 settingsWritesBefore + 1);
    QTRY_VERIFY(!session.window->isVisible());
    // Every file once: the files reached (the commit goes forwards, the undo backwards) bear
    // their new names, the others keep theirs.
    Files expected;
    for (int i = 0; i < kFiles; ++i) {
        const bool reached =
            work == Work::Commit ? i < kCloseAtRename : i >= kFiles - kCloseAtRename;
        const bool hasX = work == Work::Commit ? !reached : reached;
        expected.push_back(numbered(hasX ? "x" : "", i));
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(bed.baseDir.entries("files"), expected);
    const auto journal = minamori::parseJournal(bed.baseDir.readFile(minamori::encodeFileName(
        work == Work::Commit ? minamori::kJournalFileName : minamori::kUndoJournalFileName)));
    QVERIFY(journal.has_value());
    QVERIFY(journal->cancelled);
    QVERIFY(journal->finished);
    QCOMPARE(journal->renamedCount(), std::size_t{kCloseAtRename});
}

void CloseDuringWorkTest::aSessionCheckpointWaitsForTheWorkToEnd_data() {
    QTest::addColumn<Work>("work");
    QTest::newRow("during a commit") << Work::Commit;
    QTest::newRow("during an undo") << Work::Undo;
}

void CloseDuringWorkTest::aSessionCheckpointWaitsForTheWorkToEnd() {
    QFETCH(Work, work);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    for (int i = 0; i < kFiles; ++i) {
        bed.baseDir.createFile("files/" + numbered("x", i), std::to_string(i));
    }
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"), QStringLiteral("x"));
    session.click("Command1");
    if (work == Work::Undo) {
        session.click("Command2");
    }
    auto now = minamori::WindowProgress::Clock::time_point();
    session.window->progress().useClock([&now] { return now; });
    const int settingsWritesBefore = session.platform.countOf(Operation::WriteFile, u"tel-oru.ini");
    int renames = 0;
    bool shutDownDuringWork = false;
    session.platform.beforeCall({Operation::Rename}, 0, [&] {
        shutDownDuringWork =
            shutDownDuringWork ||
            session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") != settingsWritesBefore;
        if (++renames == kCloseAtRename) {
            QTimer::singleShot(0, session.window.get(),
                               [&session] { session.window->commitSessionData(); });
        }
        now += std::chrono::milliseconds(100);
    });

    if (work == Work::Commit) {
        session.click("Command2");
    } else {
        pressEnterOnTheNextBox();
        session.window->undoLastCommitOfFolder();
    }

    QVERIFY(!shutDownDuringWork);
    QCOMPARE(renames, kFiles);  // every file, the checkpoint notwithstanding
    QTRY_COMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini"),
                 settingsWritesBefore + 1);
    QVERIFY(session.window->isVisible());
    Files expected;
    for (int i = 0; i < kFiles; ++i) {
        expected.push_back(numbered(work == Work::Commit ? "" : "x", i));
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(bed.baseDir.entries("files"), expected);
    const auto journal = minamori::parseJournal(bed.baseDir.readFile(minamori::encodeFileName(
        work == Work::Commit ? minamori::kJournalFileName : minamori::kUndoJournalFileName)));
    QVERIFY(journal.has_value());
    QVERIFY(!journal->cancelled);
    QVERIFY(journal->finished);
}

// SIGTERM while the undo asks for confirmation: the question is answered as Escape answers
// it (nothing is undone), the shutdown sequence runs once, and the window closes, so that the
// program ends (main's event loop ends with its last window).
void CloseDuringWorkTest::terminationDuringTheUndoQuestionClosesAsACloseDoes() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFiles({"files/xa.txt", "files/xb.txt"});
    WindowSession session(bed);
    minamori::TerminationSignals termination;
    QObject::connect(&termination, &minamori::TerminationSignals::terminationRequested,
                     session.window.get(), [&session] { session.window->closeForTermination(); });
    session.openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"), QStringLiteral("x"));
    session.click("Command1");
    session.click("Command2");
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt", "b.txt"}));
    const int settingsWritesBefore = session.platform.countOf(Operation::WriteFile, u"tel-oru.ini");

    bool asked = false;
    const std::function<void()> signalWhenAsked = [&] {
        QTimer::singleShot(10, session.window.get(), [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr) {
                signalWhenAsked();
                return;
            }
            asked = true;
            QCOMPARE(std::raise(SIGTERM), 0);
        });
    };
    signalWhenAsked();
    session.window->undoLastCommitOfFolder();

    QVERIFY(asked);
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt", "b.txt"}));
    QTRY_VERIFY(!session.window->isVisible());
    QCOMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini"),
             settingsWritesBefore + 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // A question asked from now on is answered at once, without a box.
    QVERIFY(!session.window->questions().confirmUndo(2, 1));
}

MINAMORI_WINDOW_TEST_MAIN(CloseDuringWorkTest)
#include "CloseDuringWorkTest.moc"
