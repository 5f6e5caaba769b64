// Whole runs of the program through its widgets, on a temporary working directory: clicks and
// typing only, then the files on disk are checked.

#include <functional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/Cp932.h"
#include "support/WindowSession.h"
#include "window/WrappingButton.h"

using minamori::ErrorCode;
using minamori::testing::FormTestBed;
using minamori::testing::Operation;
using minamori::testing::WindowSession;

// Each test fills a temporary directory through a FormTestBed, starts a WindowSession on it, plays
// mouse and keyboard input into widgets found by name, and compares widget texts and file bytes.
// The bed is declared before the session, so it is destroyed after it, and folders and files a
// test needs are created before the session starts. Command1 computes the preview into Text1 and
// Command2 carries it out on disk, so they are clicked in that order. sakujo01.txt holds list 1 as
// the line of Text4, the line of Text3, then the lines of Text2, and sakujo00.txt holds the
// history in the same layout. The session's platform counts writes and can make them fail, which
// the tests for closing and for failed saves rely on.
class WindowEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renamesAFolderThroughClicksAndTyping();
    void aSubfolderNameIsNumberedAroundAndTheCommitGivesThePreview();
    void arrowSavesTheEditedList();
    void historyModeShowsTheHistoryAndItsCaptions();
    // Qt Test pairs this slot with closingRunsTheShutdownOnce by the _data suffix and runs that
    // test once for each row added here, so the two must be renamed together.
    void closingRunsTheShutdownOnce_data();
    void closingRunsTheShutdownOnce();
    void sessionCommitSavesAndKeepsTheWindowOpen();
    void failedSaveIsToldInAMessageBoxOfTheWindow();
};

namespace {

using minamori::testing::rowTexts;
using minamori::testing::typeText;

QString plainText(const QPlainTextEdit* box) {
    return box->toPlainText();
}

// Buttons are asked for caption() because the text they show may have line breaks put in at
// blanks. What is not a WrappingButton is looked up again as a QLabel, so the name must belong to
// one of the two.
QString captionOf(const WindowSession& session, const char* name) {
    if (auto* button = qobject_cast<minamori::WrappingButton*>(session.widget<QWidget>(name))) {
        return button->caption();
    }
    return session.widget<QLabel>(name)->text();
}

// visualItemRect is in viewport coordinates, so the events go to the viewport and not to the list
// itself. With twice set, a single click comes before the double click, so the single-click action
// runs first, as it does for a user. The row must exist and the list must be visible.
void clickRow(QListWidget* list, int row, bool twice) {
    const QPoint place = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
    if (twice) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
    }
}

}  // namespace

void WindowEndToEndTest::renamesAFolderThroughClicksAndTyping() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFiles({"files/【A】x.txt", "files/【B】y.txt", "files/plain.txt"});
    WindowSession session(bed);

    session.openFolderRow(QStringLiteral("files"));
    auto* file1 = session.widget<QListView>("File1");
    QCOMPARE(rowTexts(file1), (QStringList{"plain.txt", "【A】x.txt", "【B】y.txt"}));

    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    typeText(text2, QString::fromUtf16(u"【A】"));
    // Return starts a second line in Text2, and each line is a separate string to remove from the
    // names.
    QTest::keyClick(text2, Qt::Key_Return);
    typeText(text2, QString::fromUtf16(u"【B】"));

    session.click("Command1");
    QCOMPARE(plainText(session.widget<QPlainTextEdit>("Text1")),
             QStringLiteral("plain.txt\nx.txt\ny.txt\n"));
    // The edited list was saved before the names were computed.
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), std::string("\r\n\r\n\x81\x79"
                                                               "A\x81\x7a\r\n\x81\x79"
                                                               "B\x81\x7a\r\n"));
    // The preview must leave the disk alone: the old names are still there until Command2 is
    // clicked.
    QCOMPARE(bed.baseDir.entries("files"),
             (std::vector<std::string>{"plain.txt", "【A】x.txt", "【B】y.txt"}));

    session.click("Command2");
    QCOMPARE(bed.baseDir.entries("files"),
             (std::vector<std::string>{"plain.txt", "x.txt", "y.txt"}));
    QCOMPARE(rowTexts(file1), (QStringList{"plain.txt", "x.txt", "y.txt"}));
    // The commit uses up the preview, so Text1 is empty afterwards.
    QVERIFY(plainText(session.widget<QPlainTextEdit>("Text1")).isEmpty());
}

// With a subfolder 三.txt beside 【A】三.txt, the preview shows 三(1).txt, and the commit
// gives exactly that, without a message.
void WindowEndToEndTest::aSubfolderNameIsNumberedAroundAndTheCommitGivesThePreview() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFolder("files/三.txt");
    bed.baseDir.createFiles({"files/【A】三.txt", "files/四.txt"});
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    typeText(session.widget<QPlainTextEdit>("Text2"), QString::fromUtf16(u"【A】"));

    session.click("Command1");
    QCOMPARE(plainText(session.widget<QPlainTextEdit>("Text1")),
             QString::fromUtf16(u"三(1).txt\n四.txt\n"));
    session.click("Command2");
    // The subfolder 三.txt is among the entries, so this also shows that the commit left it in
    // place under its own name.
    QCOMPARE(bed.baseDir.entries("files"),
             (std::vector<std::string>{"三(1).txt", "三.txt", "四.txt"}));
    QVERIFY(minamori::testing::messageBoxTexts(session.window.get()).isEmpty());
    // A message can end up in a box of the window or among those held back, so both places are
    // checked.
    QVERIFY(session.messages.heldBack().empty());
}

void WindowEndToEndTest::arrowSavesTheEditedList() {
    FormTestBed bed;
    WindowSession session(bed);
    typeText(session.widget<QLineEdit>("Text4"), QString::fromUtf16(u"見出し"));
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    text2->setFocus();
    QTest::keyClicks(text2, "abc");

    session.click("Command6");
    // The title line comes first in CP932, two bytes for each of its three characters, then the
    // empty line of Text3, then the list.
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"),
             std::string("\x8c\xa9\x8f\x6f\x82\xb5\r\n\r\nabc\r\n"));
    QCOMPARE(session.widget<QLabel>("Label9")->text(), QStringLiteral("2"));
    QVERIFY(session.widget<QLineEdit>("Text4")->text().isEmpty());
    QVERIFY(plainText(text2).isEmpty());

    // Back to list 1: it shows what was saved, and counts as not edited.
    session.click("Command5");
    QCOMPARE(session.widget<QLineEdit>("Text4")->text(), QString::fromUtf16(u"見出し"));
    // The line end that closes the last saved line comes back on loading, so the typed abc is
    // shown as abc and a newline.
    QCOMPARE(plainText(text2), QStringLiteral("abc\n"));
    QVERIFY(!session.form.listIsEdited());
}

void WindowEndToEndTest::historyModeShowsTheHistoryAndItsCaptions() {
    FormTestBed bed;
    // The first two lines, s and r, are the two text fields; the pairs start at the third line,
    // which is why the list shows only two rows.
    bed.baseDir.createFile("sakujo00.txt", "s\r\nr\r\nab:cd\r\nef:gh\r\n");
    WindowSession session(bed);
    auto* list1 = session.widget<QListWidget>("List1");
    auto* text2 = session.widget<QPlainTextEdit>("Text2");

    session.click("Check1");
    QVERIFY(session.widget<QCheckBox>("Check1")->isChecked());
    QVERIFY(!text2->isVisible());
    QVERIFY(list1->isVisible());
    QCOMPARE(rowTexts(list1), (QStringList{"ab:cd", "ef:gh"}));
    QCOMPARE(session.widget<QLabel>("Label9")->text(), QStringLiteral("0"));
    QCOMPARE(captionOf(session, "Label8"), QString::fromUtf16(u"削除内容"));
    QCOMPARE(captionOf(session, "Label2"),
             QString::fromUtf16(u"注意 \u3000クリックで反映   ダブルクリックで削除"));
    QCOMPARE(captionOf(session, "Label7"), QString::fromUtf16(u"変更履歴"));
    QCOMPARE(captionOf(session, "Command3"), QString::fromUtf16(u"変更履歴に追加"));

    clickRow(list1, 1, false);  // picks the pair
    // The row ef:gh is split at the colon: the left part goes to Text4, the right part to Text3.
    QCOMPARE(session.widget<QLineEdit>("Text4")->text(), QStringLiteral("ef"));
    QCOMPARE(session.widget<QLineEdit>("Text3")->text(), QStringLiteral("gh"));

    clickRow(list1, 0, true);  // picks, then deletes the pair
    QCOMPARE(rowTexts(list1), QStringList{QStringLiteral("ef:gh")});
    // The first click put ab and cd into the fields, so they replace s and r at the head of the
    // file. The pair ab:cd is gone from the list part, and the file ends with an additional empty
    // line.
    QCOMPARE(bed.baseDir.readFile("sakujo00.txt"), std::string("ab\r\ncd\r\nef:gh\r\n\r\n"));

    session.click("Check1");
    QVERIFY(text2->isVisible());
    QCOMPARE(captionOf(session, "Label8"), QString::fromUtf16(u"削除項目（タイトル）"));
    QCOMPARE(captionOf(session, "Command3"), QString::fromUtf16(u"削除リスト保存"));
    QCOMPARE(session.widget<QLabel>("Label9")->text(), QStringLiteral("1"));
}

using CloseWay = std::function<void(WindowSession&)>;
// Lets the std::function be stored in a QVariant, which is how addColumn and QFETCH pass it. It
// has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(CloseWay)

void WindowEndToEndTest::closingRunsTheShutdownOnce_data() {
    QTest::addColumn<CloseWay>("closeWay");
    QTest::newRow("close box") << CloseWay([](WindowSession& s) { s.window->close(); });
    QTest::newRow("exit button") << CloseWay([](WindowSession& s) { s.click("Command4"); });
    QTest::newRow("application quits") << CloseWay([](WindowSession&) {
        // aboutToQuit is a private signal that code outside QCoreApplication cannot emit, so it is
        // invoked by name. The direct connection runs it before the call returns, and the
        // application itself does not quit, so the checks can follow at once.
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                  Qt::DirectConnection);
    });
}

void WindowEndToEndTest::closingRunsTheShutdownOnce() {
    QFETCH(CloseWay, closeWay);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    text2->setFocus();
    QTest::keyClicks(text2, "abc");
    // Only the difference from this count is compared later, so settings writes made during
    // start-up or on opening the folder do not matter.
    const int settingsWritesBefore = session.platform.countOf(Operation::WriteFile, u"tel-oru.ini");

    closeWay(session);
    // The settings file holds the path in CP932, as every path it keeps.
    QCOMPARE(bed.baseDir.readFile("tel-oru.ini"),
             minamori::encodeCp932(bed.baseDir.path16Of("files")) + "\r\n");
    // No button saved the typed text, so it can only have reached the disk through the shutdown.
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), std::string("\r\n\r\nabc\r\n"));

    // Whatever else follows (the window closing, the application quitting), nothing runs twice.
    session.window->close();
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    // Whichever way the row closed the program, the window has now also been closed and
    // aboutToQuit raised, and the total must still be one write.
    QCOMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") - settingsWritesBefore,
             1);
}

void WindowEndToEndTest::sessionCommitSavesAndKeepsTheWindowOpen() {
    FormTestBed bed;
    WindowSession session(bed);
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    text2->setFocus();
    QTest::keyClicks(text2, "abc");
    const int settingsWritesBefore = session.platform.countOf(Operation::WriteFile, u"tel-oru.ini");

    session.window->commitSessionData();
    QVERIFY(session.window->isVisible());
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), std::string("\r\n\r\nabc\r\n"));
    QCOMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") - settingsWritesBefore,
             1);
    session.window->commitSessionData();
    // Nothing changed since the first commit, so the second one writes nothing and the count stays
    // at 1.
    QCOMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") - settingsWritesBefore,
             1);

    // The session went on and the user kept working: closing saves the new state.
    QTest::keyClicks(text2, "d");
    session.window->close();
    // The d lands after abc, so the commit also left the text and the caret of Text2 as they were.
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), std::string("\r\n\r\nabcd\r\n"));
    QCOMPARE(session.platform.countOf(Operation::WriteFile, u"tel-oru.ini") - settingsWritesBefore,
             2);
}

void WindowEndToEndTest::failedSaveIsToldInAMessageBoxOfTheWindow() {
    FormTestBed bed;
    WindowSession session(bed);
    session.platform.failOn(Operation::WriteFile, u"sakujo01.txt", ErrorCode::PermissionDenied);
    session.click("Command3");
    QTRY_COMPARE(minamori::testing::messageBoxTexts(session.window.get()).size(), 1);
    QVERIFY(minamori::testing::messageBoxTexts(session.window.get())
                .front()
                .contains(QString::fromStdString(bed.baseDir.pathOf("sakujo01.txt"))));

    // Told while closing (a close by the program, which asks nothing: a termination signal),
    // the message is held back to outlive the window.
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    text2->setFocus();
    QTest::keyClicks(text2, "abc");
    session.window->closeForTermination();
    QVERIFY(!session.window->isVisible());
    QCOMPARE(session.messages.heldBack().size(), std::size_t{1});
}

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code is missing and linking fails.
MINAMORI_WINDOW_TEST_MAIN(WindowEndToEndTest)
#include "WindowEndToEndTest.moc"
