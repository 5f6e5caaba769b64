// A session as a user has it, through the real window: a preview, the file list scrolled by the
// wheel, another folder handed in by a second start, a preview and commit there, then the undo.
// Run under valgrind's memcheck as well (scripts/valgrind.sh): the boxes' documents are cleared
// and filled while their scroll bars move, and a handler that touches a box from inside that
// work corrupts the heap long before any name on disk shows it.

#include <filesystem>

#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "handlers/lifecycle/Lifecycle.h"
#include "support/WindowSession.h"
#include "wiring/Handlers.h"

using minamori::testing::FormTestBed;
using minamori::testing::TempDir;
using minamori::testing::WindowSession;

class WindowHandOffTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFolderHandedInAfterScrollingIsRenamedToItsPreview();
};

namespace {

using Files = std::vector<std::string>;

// "【A】資料_000001.txt" ... in folder (relative to the bed's tree): each previews as
// "資料_000001.txt" under the head list 【A】.
Files createNumberedFiles(const FormTestBed& bed, const std::string& folder, int count) {
    Files names;
    for (int i = 1; i <= count; ++i) {
        names.push_back(
            QStringLiteral("【A】資料_%1.txt").arg(i, 6, 10, QLatin1Char('0')).toStdString());
    }
    bed.tmp.createFolder(folder);
    std::vector<std::string> paths;
    for (const auto& name : names) {
        paths.emplace_back(folder).append("/").append(name);
    }
    bed.tmp.createFiles(paths);
    return names;
}

// A second start of the program, given a folder, while the session runs.
minamori::StartupOutcome startSecondInstance(const WindowSession& session,
                                             const std::u16string& folder) {
    const TempDir workingDirectory;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workingDirectory.path());
    minamori::PosixPlatform::Options options;
    options.lockPath = session.bed.tmp.pathOf("instance.lock");
    minamori::PosixPlatform platform(options);
    minamori::MessageBoxes messages;
    minamori::Form1 form(platform, messages);
    minamori::connectHandlers(form);
    const minamori::StartupOutcome outcome = minamori::runStartup(form, {.pathToOpen = folder});
    std::filesystem::current_path(previous);
    return outcome;
}

// Turns the mouse wheel over the view, one notch at a time, towards the end of the list.
void turnWheel(QAbstractScrollArea* view, int notches) {
    QWidget* viewport = view->viewport();
    const QPointF place = QRectF(viewport->rect()).center();
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(place, viewport->mapToGlobal(place), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
}

// The names on disk in the folder, in the bed's tree, sorted.
Files namesIn(const FormTestBed& bed, const std::string& folder) {
    return bed.tmp.entries(folder);
}

// The preview of Text1 as names, sorted as the names on disk are.
Files previewNames(const WindowSession& session) {
    Files names;
    for (const QString& line :
         session.widget<QPlainTextEdit>("Text1")->toPlainText().split(u'\n', Qt::SkipEmptyParts)) {
        names.push_back(line.toStdString());
    }
    std::ranges::sort(names);
    return names;
}

// Answers the next modal question with Enter (its default button) once it is open.
void answerNextQuestionWithEnter(QObject* context) {
    QTimer::singleShot(10, context, [context] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        answerNextQuestionWithEnter(context);
    });
}

}  // namespace

void WindowHandOffTest::aFolderHandedInAfterScrollingIsRenamedToItsPreview() {
    FormTestBed bed;
    Files first = createNumberedFiles(bed, "first", 300);
    first.insert(first.begin(), {"【A】.log", "【A】.txt"});
    // Two files that would lose their whole name keep it, and the preview says so in a message.
    bed.tmp.createFiles({"first/【A】.txt", "first/【A】.log"});
    const Files originals = createNumberedFiles(bed, "second", 2000);
    WindowSession session(bed, {.pathToOpen = bed.path("first")});
    auto* file1 = session.widget<QListView>("File1");
    auto* text1 = session.widget<QPlainTextEdit>("Text1");
    QCOMPARE(file1->model()->rowCount(), 302);

    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"),
                                QString::fromUtf16(u"【A】"));
    session.click("Command1");
    auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(message != nullptr);
    QTest::keyClick(message, Qt::Key_Return);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(text1->document()->lineCount(), 303);  // 302 names and the empty line after them

    file1->setCurrentIndex(file1->model()->index(1, 0));
    turnWheel(file1, 39);
    QVERIFY(file1->verticalScrollBar()->value() > 100);
    QCOMPARE(text1->verticalScrollBar()->value(), file1->verticalScrollBar()->value());

    QCOMPARE(startSecondInstance(session, bed.path("second")),
             minamori::StartupOutcome::AnotherInstance);
    QTRY_VERIFY(session.form.Dir1.path() == bed.path("second"));
    QCOMPARE(file1->model()->rowCount(), 2000);
    QVERIFY(text1->toPlainText().isEmpty());
    QCOMPARE(text1->verticalScrollBar()->value(), file1->verticalScrollBar()->value());

    session.click("Command1");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const Files preview = previewNames(session);
    QCOMPARE(preview.size(), originals.size());
    QCOMPARE(QString::fromStdString(preview.front()), QStringLiteral("資料_000001.txt"));
    session.click("Command2");
    QCOMPARE(namesIn(bed, "second"), preview);

    // The window's shortcuts answer while it is active; the platform activates it again some
    // time after the message box went and the second start brought it forward.
    QApplication::setActiveWindow(session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(session.window.get()));
    file1->setFocus();
    answerNextQuestionWithEnter(session.window.get());
    QTest::keyClick(file1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(namesIn(bed, "second"), originals);
    QCOMPARE(namesIn(bed, "first"), first);  // only previewed there
}

MINAMORI_WINDOW_TEST_MAIN(WindowHandOffTest)
#include "WindowHandOffTest.moc"
