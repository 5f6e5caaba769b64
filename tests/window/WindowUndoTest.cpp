// The undo of the last commit, the start-up recovery and the progress dialog, through the real
// window: Ctrl+Z, the file list's context menu, the message boxes and the dialog.

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/WindowSession.h"
#include "texts/Catalogue.h"
#include "window/JournalDialogs.h"

using minamori::testing::FormTestBed;
using minamori::testing::WindowSession;

class WindowUndoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ctrlZUndoesOutsideTheTextBoxesOnly();
    void contextMenuEntryFollowsWhetherThereIsSomethingToUndo();
    void progressDialogAppearsOnlyPastTheThreshold_data();
    void progressDialogAppearsOnlyPastTheThreshold();
    void cancelStopsAfterTheRenameInProgress();
    void cancelStopsRenamesOnAThreadOfTheirOwn();
    void startUpAsksAboutAnUnfinishedCommit();
    void provisionalRenamingShowsProgressAndCanBeCancelled();
    void aSlowRememberedFolderIsReadWithTheWindowShown();
};

namespace {

using minamori::testing::messageBoxTexts;
using minamori::testing::rowTexts;
using Files = std::vector<std::string>;

// Answers the next modal message box as the user would, keeping its text: Enter takes the
// default button, or the button with the given caption is clicked.
class BoxAnswer {
public:
    explicit BoxAnswer(QString caption = {}) : caption_(std::move(caption)) { connect(); }

    QStringList texts;
    std::function<void()> whenAsked;  // run before each answer

private:
    void connect() {
        QTimer::singleShot(10, &context_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                connect();
                return;
            }
            texts.append(box->text());
            if (whenAsked) {
                whenAsked();
            }
            if (caption_.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == caption_) {
                    button->click();
                }
            }
        });
    }

    QString caption_;
    QObject context_;  // ends the watch with the object
};

// A session over BaseDir/files holding the files, showing that folder.
std::unique_ptr<WindowSession> openSession(FormTestBed& bed, const Files& files) {
    bed.baseDir.createFolder("files");
    for (const auto& file : files) {
        bed.baseDir.createFile("files/" + file, file);
    }
    auto session = std::make_unique<WindowSession>(bed);
    session->openFolderRow(QStringLiteral("files"));
    return session;
}

// A provisional renaming by a head list of one entry, and its commit, by clicks.
void commitWithHead(WindowSession& session, const QString& head) {
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    minamori::testing::typeText(text2, head);
    session.click("Command1");
    session.click("Command2");
}

// What the window says when the last commit, of BaseDir/files, has been undone.
QString alreadyUndoneText(const FormTestBed& bed) {
    const minamori::UndoRefusal undone{minamori::UndoRefusal::Reason::AlreadyUndone,
                                       bed.baseDir.path16Of("files")};
    return QString::fromStdU16String(minamori::undoUnavailableText(undone));
}

Files numberedFiles(const char* prefix, int count) {
    Files files;
    for (int i = 0; i < count; ++i) {
        files.push_back(prefix + std::to_string(10 + i) + ".txt");
    }
    return files;
}

// A commit of numberedFiles("x", 12) by the head "x", stopped after its 8th rename: the disk,
// the window's report and the journal all say so.
void checkStoppedAfterTheEighth(const FormTestBed& bed, WindowSession& session) {
    Files expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back((i < 8 ? "" : "x") + std::to_string(10 + i) + ".txt");
    }
    QCOMPARE(bed.baseDir.entries("files"), expected);
    QTRY_COMPARE(messageBoxTexts(session.window.get()).size(), 1);
    QVERIFY(messageBoxTexts(session.window.get())[0].contains(QStringLiteral("12 個のうち 8 個")));
    const auto journal = minamori::parseJournal(
        bed.baseDir.readFile(minamori::encodeFileName(minamori::kJournalFileName)));
    QVERIFY(journal.has_value());
    QVERIFY(journal->cancelled);
    QCOMPARE(journal->renamedCount(), std::size_t{8});
}

}  // namespace

void WindowUndoTest::ctrlZUndoesOutsideTheTextBoxesOnly() {
    FormTestBed bed;
    auto session = openSession(bed, {"【A】a.txt", "【A】b.txt"});
    commitWithHead(*session, QString::fromUtf16(u"【A】"));
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt", "b.txt"}));

    // In a text box Ctrl+Z is the box's own text undo.
    auto* text3 = session->widget<QLineEdit>("Text3");
    text3->setFocus();
    QTest::keyClick(text3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt", "b.txt"}));

    auto* file1 = session->widget<QListView>("File1");
    // A slow commit (under valgrind) shows the progress dialog, which takes the activation with
    // it as the question's box does below: the window gets it back first.
    session->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session->window.get()));
    file1->setFocus();
    BoxAnswer enter;
    QTest::keyClick(file1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(enter.texts.size(), 1);
    QVERIFY(enter.texts[0].contains(QStringLiteral("2 個のファイルを元の名前に戻しますか")));
    QCOMPARE(bed.baseDir.entries("files"), (Files{"【A】a.txt", "【A】b.txt"}));
    QCOMPARE(rowTexts(file1), (QStringList{"【A】a.txt", "【A】b.txt"}));

    // One level: nothing is left to undo. Ctrl+Z asks nothing (a question is asked before the
    // key's action returns) but says why, in one message: the commit of this very folder was
    // undone (not "open that folder").
    QVERIFY(messageBoxTexts(session->window.get()).isEmpty());
    // The question's box took the activation with it: give it back, or the key would reach no
    // shortcut of the window at all.
    session->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session->window.get()));
    file1->setFocus();
    QTest::keyClick(file1, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(messageBoxTexts(session->window.get()), QStringList{alreadyUndoneText(bed)});
    QCOMPARE(bed.baseDir.entries("files"), (Files{"【A】a.txt", "【A】b.txt"}));
}

void WindowUndoTest::contextMenuEntryFollowsWhetherThereIsSomethingToUndo() {
    FormTestBed bed;
    auto session = openSession(bed, {"【A】a.txt"});
    auto* file1 = session->widget<QListView>("File1");

    // Opens the context menu, and takes its entry when it is enabled; whether it was. The tooltip
    // of a disabled entry goes to toolTip.
    QString toolTip;
    const auto useMenu = [&] {
        bool enabled = false;
        QTimer::singleShot(10, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QAction* undo = menu->findChild<QAction*>(QStringLiteral("undoLastCommit"));
            QVERIFY(undo != nullptr);
            QCOMPARE(undo->text(), QString::fromUtf16(u"最後の本決定を元に戻す"));
            enabled = undo->isEnabled();
            if (enabled) {
                menu->setActiveAction(undo);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                toolTip = undo->toolTip();
                QVERIFY(menu->toolTipsVisible());
                menu->close();
            }
        });
        Q_EMIT file1->customContextMenuRequested(QPoint(5, 5));
        return enabled;
    };

    QVERIFY(!useMenu());
    QCOMPARE(toolTip, QString::fromUtf16(u"元に戻せる本決定はありません。"));
    commitWithHead(*session, QString::fromUtf16(u"【A】"));
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt"}));

    // Another folder has nothing to undo.
    bed.baseDir.createFolder("other");
    session->form.Dir1.setPath(bed.baseDir.path16Of("other"));
    QVERIFY(!useMenu());
    // The disabled entry says which folder the undo acts in.
    QVERIFY2(toolTip.contains(QString::fromStdU16String(bed.baseDir.path16Of("files"))),
             qPrintable(toolTip));
    session->form.Dir1.setPath(bed.baseDir.path16Of("files"));

    BoxAnswer enter;
    QVERIFY(useMenu());
    QCOMPARE(enter.texts.size(), 1);
    QCOMPARE(bed.baseDir.entries("files"), (Files{"【A】a.txt"}));
    // Undone: the grey entry says so, with the reason Ctrl+Z gives.
    QVERIFY(!useMenu());
    QCOMPARE(toolTip, alreadyUndoneText(bed));
}

// A slow platform: each rename moves the progress dialog's clock on by msPerRename.
void WindowUndoTest::progressDialogAppearsOnlyPastTheThreshold_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("msPerRename");
    QTest::addColumn<int>("shownAfter");  // renames done when the dialog shows; 0: never

    QTest::newRow("short work shows nothing") << 4 << 100 << 0;
    QTest::newRow("just below the threshold") << 5 << 99 << 0;
    QTest::newRow("past the threshold") << 12 << 100 << 5;
}

void WindowUndoTest::progressDialogAppearsOnlyPastTheThreshold() {
    QFETCH(int, files);
    QFETCH(int, msPerRename);
    QFETCH(int, shownAfter);
    FormTestBed bed;
    auto session = openSession(bed, numberedFiles("x", files));
    auto now = minamori::WindowProgress::Clock::time_point();
    minamori::WindowProgress progress(session->window.get(), [&now] { return now; });
    session->form.progress = &progress;
    int renames = 0;
    int firstSeenAt = 0;
    bool eventsHandled = false;
    QTimer::singleShot(0, [&eventsHandled] { eventsHandled = true; });
    session->platform.beforeCall({minamori::testing::Operation::Rename}, 0, [&] {
        const auto* dialog = session->window->findChild<QProgressDialog*>();
        if (firstSeenAt == 0 && dialog != nullptr && dialog->isVisible()) {
            firstSeenAt = renames;
            QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
            // A dialog's frame: no minimise or maximise box; room for the whole title.
            const Qt::WindowFlags flags = dialog->windowFlags();
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(dialog->width() >
                    2 * QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle()));
            QVERIFY2(dialog->labelText().endsWith(QStringLiteral(" / %1 個").arg(files)),
                     qPrintable(dialog->labelText()));
            QVERIFY(eventsHandled);  // the window's events run while the dialog shows
        }
        ++renames;
        now += std::chrono::milliseconds(msPerRename);
    });

    commitWithHead(*session, QStringLiteral("x"));

    QCOMPARE(renames, files);
    QCOMPARE(firstSeenAt, shownAfter);
    QCOMPARE(progress.dialogsShown(), shownAfter == 0 ? 0 : 1);
    QVERIFY(session->window->findChild<QProgressDialog*>() == nullptr);  // gone at the end
    session->form.resetProgress();
}

void WindowUndoTest::cancelStopsAfterTheRenameInProgress() {
    FormTestBed bed;
    auto session = openSession(bed, numberedFiles("x", 12));
    auto now = minamori::WindowProgress::Clock::time_point();
    minamori::WindowProgress progress(session->window.get(), [&now] { return now; });
    session->form.progress = &progress;
    int renames = 0;
    session->platform.beforeCall({minamori::testing::Operation::Rename}, 0, [&] {
        if (++renames == 8) {
            auto* dialog = session->window->findChild<QProgressDialog*>();
            QVERIFY(dialog != nullptr);
            dialog->findChild<QPushButton*>()->click();  // Cancel, while the 8th rename runs
        }
        now += std::chrono::milliseconds(100);
    });

    commitWithHead(*session, QStringLiteral("x"));

    QCOMPARE(renames, 8);
    checkStoppedAfterTheEighth(bed, *session);
    session->form.resetProgress();
}

// On a machine of several cores the renames run on a thread of their own, and the window
// draws the dialog meanwhile: Cancel, clicked while the 8th rename is under way, still stops
// the commit after that rename.
void WindowUndoTest::cancelStopsRenamesOnAThreadOfTheirOwn() {
    FormTestBed bed;
    auto session = openSession(bed, numberedFiles("x", 12));
    session->platform.cores = 4;
    // The 8th rename waits, on its own thread, until the window has clicked Cancel and told
    // progress once more since: by then the stop is asked.
    std::atomic<bool> inEighth{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> released{false};
    const auto windowThread = std::this_thread::get_id();
    std::atomic<bool> renamedOnWindowThread{false};
    int renames = 0;
    session->platform.beforeCall({minamori::testing::Operation::Rename}, 0, [&] {
        renamedOnWindowThread = renamedOnWindowThread || std::this_thread::get_id() == windowThread;
        if (++renames != 8) {
            return;
        }
        inEighth = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!released && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto now = minamori::WindowProgress::Clock::time_point();
    minamori::WindowProgress progress(session->window.get(), [&] {
        released = released || cancelled;
        now += std::chrono::milliseconds(100);
        return now;
    });
    session->form.progress = &progress;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* dialog = session->window->findChild<QProgressDialog*>();
        if (inEighth && dialog != nullptr && !cancelled) {
            dialog->findChild<QPushButton*>()->click();
            cancelled = true;
        }
    });
    clicker.start(5);

    commitWithHead(*session, QStringLiteral("x"));

    QVERIFY(cancelled);
    QVERIFY(!renamedOnWindowThread);
    QCOMPARE(renames, 8);
    checkStoppedAfterTheEighth(bed, *session);
    session->form.resetProgress();
}

void WindowUndoTest::startUpAsksAboutAnUnfinishedCommit() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFile("files/new-a.txt", "a");  // a was renamed, b not yet
    bed.baseDir.createFile("files/b.txt", "b");
    minamori::JournalHead head;
    head.id = "0123456789abcdef";
    head.folder = bed.baseDir.path16Of("files");
    struct stat folder {};
    QCOMPARE(::stat(bed.baseDir.pathOf("files").c_str(), &folder), 0);
    head.folderIdentity = {folder.st_dev, folder.st_ino};
    head.hopName = u".minamori-hop-0123456789abcdef";
    head.pairs = {{u"a.txt", u"new-a.txt"}, {u"b.txt", u"new-b.txt"}};
    bed.baseDir.createFile(minamori::encodeFileName(minamori::kJournalFileName),
                           minamori::journalHeadText(head));

    BoxAnswer rollback(QString::fromUtf16(u"元の名前に戻す"));
    std::u16string shownWhileAsked;
    minamori::testing::FormTestBed* const beds = &bed;
    rollback.whenAsked = [&shownWhileAsked, beds] { shownWhileAsked = beds->form().File1.path(); };
    WindowSession session(bed);

    QCOMPARE(rollback.texts.size(), 1);
    // The window showed the folder concerned while it asked, and still shows it.
    QVERIFY(shownWhileAsked == bed.baseDir.path16Of("files"));
    QVERIFY(session.form.File1.path() == bed.baseDir.path16Of("files"));
    QVERIFY(rollback.texts[0].contains(QStringLiteral("2 個のうち 1 個")));
    QCOMPARE(bed.baseDir.entries("files"), (Files{"a.txt", "b.txt"}));
    QCOMPARE(bed.baseDir.readFile("files/a.txt"), std::string("a"));
    QTRY_COMPARE(messageBoxTexts(session.window.get()).size(), 1);
    // A recovery that went through is told as information, not as a warning.
    const auto boxes = session.window->findChildren<QMessageBox*>();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->icon(), QMessageBox::Information);
    const auto journal = minamori::parseJournal(
        bed.baseDir.readFile(minamori::encodeFileName(minamori::kJournalFileName)));
    QVERIFY(journal.has_value());
    QVERIFY(journal->finished);
    QCOMPARE(journal->recovery, minamori::RecoveryChoice::Rollback);
}

// A slow provisional renaming: every look at the clock moves it on by 100 ms. Cancel, once the
// dialog shows, leaves no provisional name and nothing to commit.
void WindowUndoTest::provisionalRenamingShowsProgressAndCanBeCancelled() {
    FormTestBed bed;
    auto session = openSession(bed, numberedFiles("x", 1500));
    auto now = minamori::WindowProgress::Clock::time_point();
    QString label;
    session->window->progress().useClock([&] {
        auto* dialog = session->window->findChild<QProgressDialog*>();
        if (dialog != nullptr && dialog->isVisible() && label.isEmpty()) {
            label = dialog->labelText();
            dialog->findChild<QPushButton*>()->click();
        }
        now += std::chrono::milliseconds(100);
        return now;
    });
    minamori::testing::typeText(session->widget<QPlainTextEdit>("Text2"), QStringLiteral("x"));
    session->click("Command1");

    // Its line and the files done of all: "n / N 個".
    QVERIFY2(
        QRegularExpression(QString::fromUtf16(u"^仮の名前を付けています…\n[1-9][0-9]* / 1500 個$"))
            .match(label)
            .hasMatch(),
        qPrintable(label));
    QCOMPARE(session->window->progress().dialogsShown(), 1);
    QVERIFY(session->window->findChild<QProgressDialog*>() == nullptr);
    QVERIFY(session->widget<QPlainTextEdit>("Text1")->toPlainText().isEmpty());
    QCOMPARE(session->form.PendingRename, 0);
    session->click("Command2");  // nothing to commit
    QCOMPARE(bed.baseDir.entries("files").front(), std::string("x10.txt"));
    QVERIFY(messageBoxTexts(session->window.get()).isEmpty());
}

// Started as main starts the program: the window is shown first, then the remembered folder is
// read under its progress. A slow folder (each look at the clock moves it on by a second) shows
// the progress dialog over the window, and the window then shows the folder.
void WindowUndoTest::aSlowRememberedFolderIsReadWithTheWindowShown() {
    FormTestBed bed;
    bed.tmp.createFolder("slow");  // an ASCII path: the settings file holds CP932
    bed.tmp.createFiles({"slow/a.txt", "slow/b.txt"});
    bed.baseDir.createFile("tel-oru.ini", bed.tmp.pathOf("slow") + "\r\n");
    bed.addMount("/dev/root", "/");
    bed.platform.slowFolders.insert(bed.path("slow"));
    minamori::MessageBoxes messages;
    minamori::Form1& form = bed.newForm(&messages);
    minamori::PendingStartup pending;
    QCOMPARE(minamori::startBeforeWindow(form, {}, pending), minamori::StartupOutcome::ShowWindow);
    QVERIFY(form.File1.path() != bed.path("slow"));  // not read yet

    minamori::MainWindow window(form, messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto now = minamori::WindowProgress::Clock::time_point();
    bool windowShownDuringRead = false;
    window.progress().useClock([&] {
        windowShownDuringRead = windowShownDuringRead || window.isVisible();
        now += std::chrono::seconds(1);
        return now;
    });
    QVERIFY(window.openRememberedFolderAtStart(pending));

    QVERIFY(windowShownDuringRead);
    QCOMPARE(window.progress().dialogsShown(), 1);
    QVERIFY(form.File1.path() == bed.path("slow"));
    QCOMPARE(rowTexts(window.findChild<QListView*>(QStringLiteral("File1"))),
             (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(form.ListNumber, 1);
    QVERIFY(messages.heldBack().empty());
    form.resetProgress();
}

MINAMORI_WINDOW_TEST_MAIN(WindowUndoTest)
#include "WindowUndoTest.moc"
