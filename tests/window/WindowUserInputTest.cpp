// What the user does with the keyboard and the mouse reaches the handlers as the user means
// it: only a real click or a key that chooses picks a history pair, Enter presses the focused
// button.

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "support/WindowSession.h"

using minamori::testing::FormTestBed;
using minamori::testing::WindowSession;

class WindowUserInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabIntoList1PicksNothing();
    void clickOnTheSelectedPairPicksItAgain();
    void arrowKeysPickThePairTheyMoveTo();
    void deleteKeyDeletesThePairAsADoubleClickDoes();
    void coveredList1TakesNoFocus();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
};

namespace {

constexpr char kHistory[] = "s\r\nr\r\na:1\r\nb:2\r\n";

void activate(const WindowSession& session) {
    QApplication::setActiveWindow(session.window.get());
    if (!QTest::qWaitForWindowActive(session.window.get())) {
        qFatal("the window did not become active");
    }
}

// History mode on, with the pairs of kHistory in List1.
void switchToHistory(const WindowSession& session) {
    session.click("Check1");
    if (session.widget<QListWidget>("List1")->count() != 2) {
        qFatal("history mode did not show the two pairs");
    }
}

void clickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// The pair the renaming uses and the pair shown, as "title:replacement" each.
QString usedPair(const WindowSession& session) {
    return QString::fromStdU16String(session.form.ListTitle + u':' + session.form.Replacement);
}
QString shownPair(const WindowSession& session) {
    return session.widget<QLineEdit>("Text4")->text() + QLatin1Char(':') +
           session.widget<QLineEdit>("Text3")->text();
}

}  // namespace

void WindowUserInputTest::tabIntoList1PicksNothing() {
    FormTestBed bed;
    bed.baseDir.createFile("sakujo00.txt", kHistory);
    WindowSession session(bed);
    activate(session);
    switchToHistory(session);
    auto* list1 = session.widget<QListWidget>("List1");

    session.widget<QWidget>("Check1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list1);
    QTest::keyClick(list1, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list1);

    QCOMPARE(usedPair(session), QStringLiteral("s:r"));
    QCOMPARE(shownPair(session), QStringLiteral("s:r"));
    QCOMPARE(session.form.List1.listIndex(), -1);
}

// Adding a pair leaves the old selection highlighted; clicking it must pick it, or Text4 shows
// one pair while the renaming uses another.
void WindowUserInputTest::clickOnTheSelectedPairPicksItAgain() {
    FormTestBed bed;
    bed.baseDir.createFile("sakujo00.txt", kHistory);
    WindowSession session(bed);
    switchToHistory(session);
    auto* list1 = session.widget<QListWidget>("List1");
    clickRow(list1, 0);
    QCOMPARE(usedPair(session), QStringLiteral("a:1"));

    minamori::testing::typeText(session.widget<QLineEdit>("Text4"), QStringLiteral("c"));
    session.click("Command3");  // adds "ac:1" and reloads list 00
    QCOMPARE(usedPair(session), QStringLiteral("ac:1"));
    QVERIFY(list1->item(0)->isSelected());

    clickRow(list1, 0);
    QCOMPARE(usedPair(session), QStringLiteral("a:1"));
    QCOMPARE(shownPair(session), QStringLiteral("a:1"));
}

void WindowUserInputTest::arrowKeysPickThePairTheyMoveTo() {
    FormTestBed bed;
    bed.baseDir.createFile("sakujo00.txt", kHistory);
    WindowSession session(bed);
    activate(session);
    switchToHistory(session);
    auto* list1 = session.widget<QListWidget>("List1");
    clickRow(list1, 0);

    QTest::keyClick(list1, Qt::Key_Down);
    QCOMPARE(usedPair(session), QStringLiteral("b:2"));
    QCOMPARE(shownPair(session), QStringLiteral("b:2"));
    QTest::keyClick(list1, Qt::Key_Down);  // already on the last pair: nothing moves
    QCOMPARE(usedPair(session), QStringLiteral("b:2"));
    QTest::keyClick(list1, Qt::Key_Up);
    QCOMPARE(usedPair(session), QStringLiteral("a:1"));
}

// The Delete key and a double-click on the same pair leave the same list and the same file.
void WindowUserInputTest::deleteKeyDeletesThePairAsADoubleClickDoes() {
    const auto afterDeletingFirstPair = [](bool byKey) {
        FormTestBed bed;
        bed.baseDir.createFile("sakujo00.txt", kHistory);
        WindowSession session(bed);
        activate(session);
        switchToHistory(session);
        auto* list1 = session.widget<QListWidget>("List1");
        clickRow(list1, 0);
        if (byKey) {
            list1->setFocus();
            QTest::keyClick(list1, Qt::Key_Delete);
        } else {
            QTest::mouseDClick(list1->viewport(), Qt::LeftButton, {},
                               list1->visualItemRect(list1->item(0)).center());
        }
        QStringList items;
        for (int i = 0; i < list1->count(); ++i) {
            items.append(list1->item(i)->text());
        }
        return std::make_pair(items, bed.baseDir.readFile("sakujo00.txt"));
    };
    const auto byKey = afterDeletingFirstPair(true);
    QCOMPARE(byKey.first, QStringList{QStringLiteral("b:2")});
    QVERIFY(byKey.second == afterDeletingFirstPair(false).second);
    QVERIFY(byKey.second.find("a:1") == std::string::npos);
    QVERIFY(byKey.second.find("b:2") != std::string::npos);

    // Without a selected pair the key deletes nothing.
    FormTestBed bed;
    bed.baseDir.createFile("sakujo00.txt", kHistory);
    WindowSession session(bed);
    activate(session);
    switchToHistory(session);
    auto* list1 = session.widget<QListWidget>("List1");
    list1->setFocus();
    QTest::keyClick(list1, Qt::Key_Delete);
    QCOMPARE(list1->count(), 2);
    QCOMPARE(bed.baseDir.readFile("sakujo00.txt"), std::string(kHistory));
}

// In head mode List1 lies under Text2: Tab passes it by, so no arrow key can pick a pair the
// user never saw. In history mode it takes the focus again.
void WindowUserInputTest::coveredList1TakesNoFocus() {
    FormTestBed bed;
    bed.baseDir.createFile("sakujo00.txt", kHistory);
    WindowSession session(bed);
    activate(session);
    auto* list1 = session.widget<QListWidget>("List1");
    auto* check1 = session.widget<QWidget>("Check1");
    check1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), check1);
    QTest::keyClick(check1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), session.widget<QWidget>("Command1"));
    QVERIFY(list1->focusPolicy() == Qt::NoFocus);

    switchToHistory(session);
    check1->setFocus();
    QTest::keyClick(check1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list1);

    session.click("Check1");  // back to head mode
    QTRY_VERIFY(session.widget<QWidget>("Text2")->isVisible());
    QVERIFY(list1->focusPolicy() == Qt::NoFocus);
    check1->setFocus();
    QTest::keyClick(check1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), session.widget<QWidget>("Command1"));
    QCOMPARE(session.form.List1.listIndex(), -1);
}

void WindowUserInputTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << static_cast<int>(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << static_cast<int>(Qt::Key_Enter);
    QTest::newRow("Space") << static_cast<int>(Qt::Key_Space);
}

void WindowUserInputTest::enterPressesTheFocusedButton() {
    QFETCH(int, key);
    FormTestBed bed;
    WindowSession session(bed);
    activate(session);
    auto* command6 = session.widget<QWidget>("Command6");  // →: the next list
    command6->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), command6);

    QTest::keyClick(command6, static_cast<Qt::Key>(key));
    QCOMPARE(session.form.ListNumber, 2);
    // A key held down presses once, not once per repeat.
    QTest::keyPress(command6, static_cast<Qt::Key>(key));
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(command6, &repeat);
    QTest::keyRelease(command6, static_cast<Qt::Key>(key));
    QCOMPARE(session.form.ListNumber, 3);
}

MINAMORI_WINDOW_TEST_MAIN(WindowUserInputTest)
#include "WindowUserInputTest.moc"
