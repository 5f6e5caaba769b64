// The widgets mirror their control models: what the user does reaches the model and runs the
// handler once; what the model holds reaches the widget unchanged and without echo.

#include <exception>
#include <stdexcept>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "support/WindowSession.h"
#include "texts/ListedName.h"
#include "window/FolderListModel.h"
#include "window/FolderListView.h"
#include "window/WidgetText.h"

using minamori::testing::FormTestBed;
using minamori::testing::Operation;
using minamori::testing::WindowSession;

class WindowBindingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widgetTextEndsEveryLineWithALineFeed();
    void multiLineTextComesBackExactly_data();
    void multiLineTextComesBackExactly();
    void typedLinesReachTheModelWithCrLf();
    void japaneseTypedByAnInputMethodReachesTheModel();
    void largeChangesArePushedOncePerHandler();
    void folderListShowsAncestorsThenSubfolders();
    void singleClickSelectsAndDoubleClickOrEnterOpens();
    void namesThatAreNotUtf8AreShownAndOpened();
    void namesWithLineEndsShowOneLinePerFile();
    void driveListShowsTheVolumes();
    void aDriveWithoutAMediumChosenInTheBoxGivesWay();
    void itemModelsKeepTheirContract();
    void exceptionInAHandlerBecomesAMessageBox();
};

namespace {

// toPlainText would also turn no-break spaces into plain ones and so hide a difference the tests
// look for. Only block ends are rewritten here; a U+2028 inside a block stays as it is.
QString widgetText(const QPlainTextEdit* box) {
    return box->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

}  // namespace

// The widget text of a model text: every line break as "\n", and whether the widget's text
// gives the model's back exactly.
void WindowBindingTest::widgetTextEndsEveryLineWithALineFeed() {
    // CR LF is the one break that can be recovered from "\n", so a text with another break expects
    // false. "\r\r\n\n" reads as a lone CR, a CR LF pair and a lone LF, which makes three line
    // feeds. U+2027, U+202A and U+FDD2 are direct neighbours of characters that do become line
    // feeds.
    const struct {
        std::u16string_view model;
        std::u16string_view widgetText;
        bool roundTrips;
    } kCases[] = {
        {u"", u"", true},
        {u"a\r\nb\r\n", u"a\nb\n", true},
        {u"\r\n\r\n", u"\n\n", true},
        {u"写真\u2027\uFDD2\u202A\u000e\u000c", u"写真\u2027\uFDD2\u202A\u000e\u000c", true},
        {u"a\rb", u"a\nb", false},
        {u"a\r", u"a\n", false},
        {u"a\nb\r\n", u"a\nb\n", false},
        {u"\r\r\n\n", u"\n\n\n", false},
        {u"a\u2028b\r\n", u"a\nb\n", false},
        {u"a\u2029b", u"a\nb", false},
        {u"a\uFDD0b\uFDD1", u"a\nb\n", false},
    };
    for (const auto& c : kCases) {
        // Starts as the wrong answer, so a call that does not write the flag fails the check
        // below.
        bool roundTrips = !c.roundTrips;
        const QString shown = minamori::multiLineWidgetText(c.model, &roundTrips);
        const QString name = minamori::toQString(c.model);
        QVERIFY2(shown == minamori::toQString(c.widgetText), qPrintable(name));
        QVERIFY2(roundTrips == c.roundTrips, qPrintable(name));
        // Where the flag is false, the way back gives another text: "a\rb" is shown as "a\nb",
        // which comes back as "a\r\nb".
        if (roundTrips) {
            QVERIFY2(minamori::multiLineFromWidget(shown) == c.model, qPrintable(name));
        }
    }
}

// A lone LF, a lone CR or U+2028 cannot be rebuilt from the widget's text, where it looks like a
// CR LF. Such rows pass only if the exact text is kept apart from the widget.
void WindowBindingTest::multiLineTextComesBackExactly_data() {
    QTest::addColumn<QString>("modelText");
    QTest::newRow("lines ended by CR LF") << QString::fromUtf16(u"【A】\r\n【B】*\r\n");
    QTest::newRow("no line end at the end") << QStringLiteral("a\r\nb");
    QTest::newRow("lone LF inside a line") << QStringLiteral("a\nb\r\n");
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r\n");
    QTest::newRow("blank lines") << QStringLiteral("\r\n\r\n  \r\n");
    QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00a0b\r\n");
    QTest::newRow("lone surrogate") << QString::fromUtf16(u"x\xdcff.txt\r\n");
    QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029c\r\n");
    QTest::newRow("characters a text box takes for block ends")
        << QString::fromUtf16(u"a\uFDD0b\uFDD1c\r\n");
}

// A text a handler set survives the user typing a character and deleting it again, so the
// edited-list check sees no edit.
void WindowBindingTest::multiLineTextComesBackExactly() {
    QFETCH(QString, modelText);
    FormTestBed bed;
    WindowSession session(bed);
    const std::u16string text = modelText.toStdU16String();
    session.form.Text2.setText(text);
    // Gives listIsEdited its baseline: it must be true with the extra character in Text2 and false
    // once the text equals this again.
    session.form.PatternSnapshot = text;
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    QCOMPARE(widgetText(text2), minamori::multiLineWidgetText(text));

    text2->setFocus();
    text2->moveCursor(QTextCursor::End);
    QTest::keyClick(text2, Qt::Key_X);
    QVERIFY(session.form.listIsEdited());
    QTest::keyClick(text2, Qt::Key_Backspace);
    // Compared with the model's text, not the widget's: for "a\rb\r\n" the lone CR must be back,
    // although the widget shows a mere line break there.
    QVERIFY(session.form.Text2.text() == text);
    QVERIFY(!session.form.listIsEdited());
}

void WindowBindingTest::typedLinesReachTheModelWithCrLf() {
    FormTestBed bed;
    WindowSession session(bed);
    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    text2->setFocus();
    QTest::keyClicks(text2, "ab");
    QTest::keyClick(text2, Qt::Key_Return);
    QTest::keyClicks(text2, "c");
    QTest::keyClick(text2, Qt::Key_Return, Qt::ShiftModifier);  // a line separator
    QTest::keyClicks(text2, "d");
    // Return starts a new block and Shift+Return puts U+2028 into the current one; both must
    // arrive as CR LF. The model now has 8 characters and the widget 6, so the cursor is compared
    // with the widget's own length.
    QVERIFY(session.form.Text2.text() == u"ab\r\nc\r\nd");
    // The model's own text does not come back into the widget: the cursor stays at the end.
    QCOMPARE(text2->textCursor().position(), static_cast<int>(widgetText(text2).size()));
}

void WindowBindingTest::japaneseTypedByAnInputMethodReachesTheModel() {
    FormTestBed bed;
    WindowSession session(bed);
    minamori::testing::typeText(session.widget<QLineEdit>("Text4"), QString::fromUtf16(u"見出し"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"),
                                QString::fromUtf16(u"【済】"));
    QVERIFY(session.form.Text4.text() == u"見出し");
    QVERIFY(session.form.Text2.text() == u"【済】");
}

// Switching history mode on fills List1 item by item; the widget is rebuilt once, after the
// handler, not once per item.
void WindowBindingTest::largeChangesArePushedOncePerHandler() {
    FormTestBed bed;
    // The lines s and r stand before the pairs and give no list items: the test expects 300, not
    // 302.
    std::string history = "s\r\nr\r\n";
    for (int i = 0; i < 300; ++i) {
        history += "a" + std::to_string(i) + ":b\r\n";
    }
    bed.baseDir.createFile("sakujo00.txt", history);
    WindowSession session(bed);
    auto* list1 = session.widget<QListWidget>("List1");
    QSignalSpy inserted(list1->model(), &QAbstractItemModel::rowsInserted);
    session.click("Check1");
    QCOMPARE(list1->count(), 300);
    // One signal per item means one rebuild. Rebuilding after each added item would insert 1 + 2 +
    // ... + 300 = 45150 rows, while the final count would still be 300.
    QCOMPARE(inserted.count(), 300);
    QCOMPARE(list1->item(299)->text(), QStringLiteral("a299:b"));
}

void WindowBindingTest::folderListShowsAncestorsThenSubfolders() {
    FormTestBed bed;
    bed.baseDir.createFolder("b");
    bed.baseDir.createFolder("a");
    bed.baseDir.createFolder(".hidden");
    WindowSession session(bed);
    auto* dir1 = session.widget<minamori::FolderListView>("Dir1");
    // The expected rows come from the real path of the temporary folder. mid(1) drops the leading
    // slash, which would otherwise give an empty first part: "/tmp/w" becomes "/", "tmp", "w", so
    // ancestors is 3 and includes the folder shown.
    QStringList expected{QStringLiteral("/")};
    const QString workPath = QString::fromStdString(bed.baseDir.path());
    expected.append(workPath.mid(1).split(QLatin1Char('/')));
    const auto ancestors = static_cast<int>(expected.size());
    // Created as b, a, .hidden but expected as a, b: the subfolders are sorted, and the name with
    // a leading dot is left out.
    expected << QStringLiteral("a") << QStringLiteral("b");
    QCOMPARE(minamori::testing::rowTexts(dir1), expected);

    const QAbstractItemModel* rows = dir1->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const int indent = rows->index(row, 0).data(minamori::FolderListModel::kIndentRole).toInt();
        // The indent grows by one per ancestor and then stays level: with 3 ancestors, rows 0 to 4
        // have the indents 0, 1, 2, 3, 3.
        QCOMPARE(indent, std::min(row, ancestors));
    }
    QCOMPARE(dir1->currentIndex().row(), ancestors - 1);  // the folder shown
}

void WindowBindingTest::singleClickSelectsAndDoubleClickOrEnterOpens() {
    FormTestBed bed;
    bed.baseDir.createFolder("sub");
    bed.baseDir.createFile("sub/one.txt");
    WindowSession session(bed);
    int folderChanges = 0;
    int fileListChanges = 0;
    // Connected once the session is up, so loading the first folder is not counted.
    session.form.Dir1.changed.connect([&] { ++folderChanges; });
    session.form.File1.pathChanged.connect([&] { ++fileListChanges; });
    auto* dir1 = session.widget<minamori::FolderListView>("Dir1");
    const int subRow = static_cast<int>(minamori::testing::rowTexts(dir1).indexOf("sub"));
    const QRect subPlace = dir1->visualRect(dir1->model()->index(subRow, 0));

    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, subPlace.center());
    QCOMPARE(dir1->currentIndex().row(), subRow);
    QCOMPARE(folderChanges, 0);

    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, subPlace.center());
    QVERIFY(session.form.Dir1.path() == bed.baseDir.path16Of("sub"));
    QCOMPARE(folderChanges, 1);  // once: the widget's update does not echo
    QCOMPARE(fileListChanges, 1);
    QCOMPARE(minamori::testing::rowTexts(session.widget<QListView>("File1")),
             QStringList{QStringLiteral("one.txt")});

    // Enter on the parent's row goes back up.
    const int parentRow = dir1->currentIndex().row() - 1;
    // The row above the folder shown is its parent. Moving to it and pressing Enter must together
    // count as one change, from 1 to 2.
    dir1->setCurrentIndex(dir1->model()->index(parentRow, 0));
    QTest::keyClick(dir1, Qt::Key_Return);
    QVERIFY(session.form.Dir1.path() == bed.baseDir.path16());
    QCOMPARE(folderChanges, 2);
}

void WindowBindingTest::namesThatAreNotUtf8AreShownAndOpened() {
    FormTestBed bed;
    const std::string name = "caf\xe9";  // Latin-1, not UTF-8
    bed.baseDir.createFolder(name);
    bed.baseDir.createFile(name + "/r\xe9sum\xe9.txt");
    WindowSession session(bed);
    auto* dir1 = session.widget<minamori::FolderListView>("Dir1");
    const QStringList rows = minamori::testing::rowTexts(dir1);
    const QString& shown = rows.last();
    QVERIFY(shown.startsWith(QStringLiteral("caf")));
    // The row is found by its displayed text, yet the path must lead to the folder with the
    // original byte \xe9, so the display text cannot be what the path is made from.
    session.openFolderRow(shown);
    QVERIFY(session.form.Dir1.path() == bed.baseDir.path16Of(name));
    QCOMPARE(session.form.File1.listCount(), 1);
    QCOMPARE(minamori::testing::rowTexts(session.widget<QListView>("File1")).size(), 1);
}

// File1, Dir1 and the provisional names show a name holding LF or CR on one line, with a
// visible stand-in; line i of Text1 stands opposite row i of File1, and the renaming keeps the
// names byte for byte.
void WindowBindingTest::namesWithLineEndsShowOneLinePerFile() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFolder("files/sub\ndir");
    bed.baseDir.createFiles(
        {"files/【A】a\nb.txt", "files/【A】c\r.txt", "files/【A】d\r\ne.txt", "files/plain.txt"});
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));

    auto* file1 = session.widget<QListView>("File1");
    QStringList expected;
    for (const auto& name : session.form.File1.items()) {
        expected.append(minamori::toQString(minamori::listedName(name)));
    }
    QCOMPARE(minamori::testing::rowTexts(file1), expected);
    QVERIFY(expected.contains(QString::fromUtf16(u"【A】a\u240Ab.txt")));
    QVERIFY(expected.contains(QString::fromUtf16(u"【A】d\u240D\u240Ae.txt")));
    QVERIFY(minamori::testing::rowTexts(session.widget<minamori::FolderListView>("Dir1"))
                .contains(QString::fromUtf16(u"sub\u240Adir")));
    // One row as high as any other: the name takes a single line.
    const QRect plainRow = file1->visualRect(file1->model()->index(3, 0));
    const QRect lineEndRow = file1->visualRect(file1->model()->index(0, 0));
    QCOMPARE(lineEndRow.height(), plainRow.height());

    auto* text2 = session.widget<QPlainTextEdit>("Text2");
    minamori::testing::typeText(text2, QString::fromUtf16(u"【A】"));
    session.click("Command1");
    const QStringList lines = session.widget<QPlainTextEdit>("Text1")->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 5);  // four names, then the empty line after the last line end
    for (int i = 0; i < 4; ++i) {
        // 【A】 is three characters long, so mid(3) gives the name that Command1 should propose;
        // plain.txt lacks the mark and keeps its name.
        QCOMPARE(lines.at(i), expected.at(i).mid(expected.at(i).startsWith(u'【') ? 3 : 0));
    }

    session.click("Command2");
    QCOMPARE(
        bed.baseDir.entries("files"),
        (std::vector<std::string>{"a\nb.txt", "c\r.txt", "d\r\ne.txt", "plain.txt", "sub\ndir"}));
}

void WindowBindingTest::driveListShowsTheVolumes() {
    FormTestBed bed;
    WindowSession session(bed);
    auto* drive1 = session.widget<QComboBox>("Drive1");
    QStringList offered;
    for (const auto& volume : session.form.Drive1.drives()) {
        offered.append(minamori::toQString(volume.text()));
    }
    QStringList shown;
    for (int i = 0; i < drive1->count(); ++i) {
        shown.append(drive1->itemText(i));
    }
    QCOMPARE(shown, offered);
    QCOMPARE(drive1->currentText(), minamori::toQString(session.form.Drive1.driveText()));
}

// Chosen by a key in the box, a drive without a medium gives way to the last good folder's
// drive; the drives are read again and the box, refilled once it has finished with the
// choice, offers them and shows the drive of the folder shown.
void WindowBindingTest::aDriveWithoutAMediumChosenInTheBoxGivesWay() {
    FormTestBed bed;
    WindowSession session(bed);
    auto* drive1 = session.widget<QComboBox>("Drive1");
    const minamori::Volume shown = session.form.Drive1.drive();
    const int cdrom = drive1->findText(minamori::toQString(bed.volumeAt("cdrom").text()));
    QVERIFY(cdrom >= 0);
    // The entry next to it current, as the box shows it; then the key moves onto the drive.
    const bool fromAbove = cdrom > 0;
    {
        const QSignalBlocker quiet(drive1);
        drive1->setCurrentIndex(fromAbove ? cdrom - 1 : cdrom + 1);
    }
    drive1->setFocus();
    QTest::keyClick(drive1, fromAbove ? Qt::Key_Down : Qt::Key_Up);

    QTRY_COMPARE(drive1->currentText(), minamori::toQString(shown.text()));
    QVERIFY(session.form.Drive1.drive() == shown);
    QVERIFY(session.form.Dir1.path() == bed.base());
    QStringList offered;
    for (const auto& volume : session.form.Drive1.drives()) {
        offered.append(minamori::toQString(volume.text()));
    }
    QStringList entries;
    for (int i = 0; i < drive1->count(); ++i) {
        entries.append(drive1->itemText(i));
    }
    QCOMPARE(entries, offered);
    QVERIFY(session.messages.heldBack().empty());
}

void WindowBindingTest::itemModelsKeepTheirContract() {
    FormTestBed bed;
    bed.baseDir.createFolder("many");
    bed.baseDir.createFolder("many/inner");
    for (int i = 0; i < 200; ++i) {
        bed.baseDir.createFile("many/f" + std::to_string(i));
    }
    WindowSession session(bed);
    // Attached before the folder changes, because the testers check a model when it signals a
    // change. In QtTest mode a broken rule counts as a failure of this test.
    QAbstractItemModelTester files(session.widget<QListView>("File1")->model(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester folders(session.widget<QListView>("Dir1")->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest);
    session.openFolderRow(QStringLiteral("many"));
    QCOMPARE(session.widget<QListView>("File1")->model()->rowCount(), 200);
    // Going from 200 rows to none also covers the removal of rows and the empty list.
    session.openFolderRow(QStringLiteral("inner"));
    QCOMPARE(session.widget<QListView>("File1")->model()->rowCount(), 0);
}

void WindowBindingTest::exceptionInAHandlerBecomesAMessageBox() {
    FormTestBed bed;
    bed.baseDir.createFolder("refused");
    WindowSession session(bed);
    // The refusal is tied to listing this one folder, so the start and the later move to "/" work
    // as usual. The exception is prepared here and raised in place of the listing.
    session.platform.add(
        {.operation = Operation::ListFiles,
         .name = bed.baseDir.path16Of("refused"),
         .instead = std::make_exception_ptr(std::runtime_error("listing refused by the test"))});
    session.openFolderRow(QStringLiteral("refused"));
    // Retried while events are processed, since the box need not be up yet when openFolderRow
    // returns.
    QTRY_COMPARE(minamori::testing::messageBoxTexts(session.window.get()).size(), 1);
    QVERIFY(minamori::testing::messageBoxTexts(session.window.get())
                .front()
                .contains(QStringLiteral("listing refused by the test")));
    // The window goes on working.
    session.openFolderRow(QStringLiteral("/"));
    QVERIFY(session.form.Dir1.path() == u"/");
}

// A class with Q_OBJECT defined in a .cpp file needs its moc output included after the definition,
// hence the line below.
MINAMORI_WINDOW_TEST_MAIN(WindowBindingTest)
#include "WindowBindingTest.moc"
