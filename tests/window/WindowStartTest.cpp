// The start as the program makes it (the first part of the start-up, then the window, shown,
// then the second part: the remembered folder, or the folder given, read under the window's
// progress, then the question about unfinished work), and the end by the user's hand.

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/WindowSession.h"
#include "window/JournalDialogs.h"

using minamori::testing::FormTestBed;
using minamori::testing::Operation;

class WindowStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWindowIsPaintedAndTheProgressUpBeforeASlowFirstRead();
    void aFolderGivenIsLookedAtUnderTheProgress();
    void aCloseBeforeTheRememberedFolderIsShownKeepsIt_data();
    void aCloseBeforeTheRememberedFolderIsShownKeepsIt();
    void anEndAfterAFailedSaveAsksWhetherToEndWithoutTheList_data();
    void anEndAfterAFailedSaveAsksWhetherToEndWithoutTheList();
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

// Answers the modal message boxes as they come, while it lives, keeping their texts: a box
// with a button of that caption by clicking it, any other with Enter (its default button).
class BoxAnswers {
public:
    explicit BoxAnswers(QString click) : click_(std::move(click)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }

    QStringList texts;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == answered_) {
            return;
        }
        answered_ = box;
        texts.append(box->text());
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == click_) {
                button->click();
                return;
            }
        }
        QTest::keyClick(box, Qt::Key_Return);
    }

    QString click_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

}  // namespace

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

}  // namespace

// The remembered folder on a slow volume, read the first time: the window has been painted
// before the read begins, and the progress dialog comes up during the folder list's read of the
// subfolders, which comes before the file list's read (each look at the clock moves it on by a
// second, so the dialog is due at the first look).
void WindowStartTest::theWindowIsPaintedAndTheProgressUpBeforeASlowFirstRead() {
    FormTestBed bed;
    bed.tmp.createFolder("slow");
    bed.tmp.createFolder("slow/sub");
    bed.tmp.createFiles({"slow/a.txt", "slow/b.txt"});
    bed.baseDir.createFile("tel-oru.ini", bed.tmp.pathOf("slow") + "\r\n");
    bed.platform.slowFolders.insert(bed.path("slow"));
    ProgramStart start(bed);
    const PaintCounter painted(start.window.get());
    auto now = minamori::WindowProgress::Clock::time_point();
    start.window->progress().useClock([&now] {
        now += std::chrono::seconds(1);
        return now;
    });
    int paintsWhenTheReadBegan = -1;
    int dialogsWhenTheFilesWereRead = -1;
    bed.platform.beforeCall({Operation::ListSubfolders, Operation::ListFiles}, 0, [&] {
        if (paintsWhenTheReadBegan < 0) {
            paintsWhenTheReadBegan = painted.paints;
        }
        if (!bed.platform.calls().empty() &&
            bed.platform.calls().back().operation == Operation::ListSubfolders) {
            return;
        }
        if (dialogsWhenTheFilesWereRead < 0) {
            dialogsWhenTheFilesWereRead = start.window->progress().dialogsShown();
        }
    });

    QVERIFY(start.showAndFinish());

    QVERIFY(paintsWhenTheReadBegan > 0);
    QCOMPARE(dialogsWhenTheFilesWereRead, 1);
    QCOMPARE(start.window->progress().dialogsShown(), 1);  // one dialog for both reads
    QVERIFY(start.form.File1.path() == bed.path("slow"));
    QCOMPARE(
        minamori::testing::rowTexts(start.window->findChild<QListView*>(QStringLiteral("File1"))),
        (QStringList{"a.txt", "b.txt"}));
}

// A folder given at the start on a volume slow to answer (a server that stopped): the window
// is painted before anything looks at it, and the first look goes under the progress dialog,
// whose 中止 gives the folder up; the window then shows the remembered folder.
void WindowStartTest::aFolderGivenIsLookedAtUnderTheProgress() {
    FormTestBed bed;
    bed.tmp.createFolder("remembered");  // an ASCII path: the settings file holds CP932
    bed.tmp.createFile("remembered/x.txt");
    bed.baseDir.createFile("tel-oru.ini", bed.tmp.pathOf("remembered") + "\r\n");
    bed.tmp.createFolder("stuck");
    bed.platform.slowFolders.insert(bed.path("stuck"));
    ProgramStart start(bed, {.pathToOpen = bed.path("stuck")});
    const PaintCounter painted(start.window.get());
    int paintsAtTheLook = -1;
    auto now = minamori::WindowProgress::Clock::time_point();
    start.window->progress().useClock([&] {
        if (paintsAtTheLook < 0) {
            paintsAtTheLook = painted.paints;
        }
        auto* dialog = start.window->findChild<QProgressDialog*>();
        if (dialog != nullptr && dialog->isVisible()) {
            dialog->findChild<QPushButton*>()->click();  // 中止
        }
        now += std::chrono::seconds(1);
        return now;
    });

    QVERIFY(start.showAndFinish());

    QVERIFY(paintsAtTheLook > 0);
    QCOMPARE(start.window->progress().dialogsShown(), 1);
    QVERIFY(start.form.File1.path() == bed.path("remembered"));
    QCOMPARE(bed.platform.countOf(Operation::ListFiles, bed.path("stuck")), 0);
}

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

enum class EndBy { ExitButton, CloseBox };
Q_DECLARE_METATYPE(EndBy)

void WindowStartTest::anEndAfterAFailedSaveAsksWhetherToEndWithoutTheList_data() {
    QTest::addColumn<EndBy>("endBy");
    QTest::addColumn<QString>("answer");  // the button clicked; "" for Enter
    QTest::addColumn<bool>("ends");
    const QString end = QString::fromUtf16(u"保存せずに終了");
    QTest::newRow("exit, Enter: stays") << EndBy::ExitButton << QString() << false;
    QTest::newRow("exit, end without saving") << EndBy::ExitButton << end << true;
    QTest::newRow("close box, Enter: stays") << EndBy::CloseBox << QString() << false;
    QTest::newRow("close box, end without saving") << EndBy::CloseBox << end << true;
}

// 終了 or the close box with an edited list that cannot be saved (a full disk): the failure is
// told, and under it the user is asked whether to end without the list. Staying (the default) keeps
// the window and the text; ending closes the window, remembers the folder, and leaves the
// list file as it was, with no second failure.
void WindowStartTest::anEndAfterAFailedSaveAsksWhetherToEndWithoutTheList() {
    QFETCH(EndBy, endBy);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    FormTestBed bed;
    minamori::testing::WindowSession session(bed);
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"), QStringLiteral("abc"));
    const std::u16string list = bed.base() + u"/sakujo01.txt";
    const std::string listBefore = bed.baseDir.readFile("sakujo01.txt");
    bed.platform.failOn(Operation::WriteFile, list, minamori::ErrorCode::DiskFull);
    const int settingsWritesBefore = bed.platform.countOf(Operation::WriteFile, u"tel-oru.ini");
    BoxAnswers boxes(answer);
    const QStringList& texts = boxes.texts;

    if (endBy == EndBy::ExitButton) {
        session.click("Command4");
    } else {
        session.window->close();  // as the close box asks
    }

    QTRY_COMPARE(session.window->isVisible(), !ends);
    // One box: why the save failed, then the question.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QString::fromUtf16(u"削除リストを保存できませんでした: ")),
             qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QString::fromUtf16(u"\n\n保存せずに終了しますか？")),
             qPrintable(texts[0]));
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), listBefore);
    QCOMPARE(bed.platform.countOf(Operation::WriteFile, u"tel-oru.ini"),
             settingsWritesBefore + (ends ? 1 : 0));
    if (!ends) {
        QCOMPARE(session.widget<QPlainTextEdit>("Text2")->toPlainText(), QStringLiteral("abc"));
        bed.platform.clearFaults();
    }
}

MINAMORI_WINDOW_TEST_MAIN(WindowStartTest)
#include "WindowStartTest.moc"
