// The conveniences a desktop user expects of the window, through its real widgets: a second
// start brings the running window forward; F5 reads the folder again; Check1's caption clicks
// it; names cut at the edge of a list show whole as tooltips.

#include <filesystem>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include "handlers/lifecycle/Lifecycle.h"
#include "support/WindowSession.h"
#include "wiring/Handlers.h"

using minamori::testing::FormTestBed;
using minamori::testing::TempDir;
using minamori::testing::WindowSession;

// Tests that depend on which window is active first activate one and wait for it, because
// activation takes effect through the event loop. Conditions a test is meant to change, such as a
// filled Text1, are checked or set beforehand, so that the final checks cannot pass on a window
// that did nothing.
class WindowConveniencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartBringsTheWindowForward_data();
    void aSecondStartBringsTheWindowForward();
    void aFolderGivenAtTheStartIsShownAndRemembered_data();
    void aFolderGivenAtTheStartIsShownAndRemembered();
    void aSecondStartHandsItsFolderToTheRunningWindow();
    void aDroppedFolderOrFileIsOpened_data();
    void aDroppedFolderOrFileIsOpened();
    void f5ReadsTheFolderAgainAsOpeningItDoes_data();
    void f5ReadsTheFolderAgainAsOpeningItDoes();
    void f5OnAFolderRemovedMeanwhileGoesUp();
    void clickOnLabel12ClicksCheck1();
    void cutNamesShowWholeAsToolTips_data();
    void cutNamesShowWholeAsToolTips();
    void aCutHistoryPairShowsWholeAsAToolTip();
};

namespace {

// A second start of the program in its own working directory, while the session runs.
minamori::StartupOutcome startSecondInstance(const WindowSession& session,
                                             const TempDir& workingDirectory,
                                             const minamori::StartupRequest& request = {}) {
    // The current directory belongs to the whole process, so the running session sees the change
    // too; it is put back before the function returns.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workingDirectory.path());
    minamori::PosixPlatform::Options options;
    // The lock file lies in the session's own temporary folder, which is what lets this start find
    // the running one. Platform, messages and form are separate objects, so no form state is
    // shared with the session.
    options.lockPath = session.bed.tmp.pathOf("instance.lock");
    minamori::PosixPlatform platform(options);
    minamori::MessageBoxes messages;
    minamori::Form1 form(platform, messages);
    // The handlers are connected before runStartup, so that they are in place for whatever the
    // start triggers.
    minamori::connectHandlers(form);
    const minamori::StartupOutcome outcome = minamori::runStartup(form, request);
    std::filesystem::current_path(previous);
    return outcome;
}

// The tooltip the view shows when the mouse rests on the row showing text; "" for none.
QString toolTipOver(QAbstractItemView* view, const QString& text) {
    const auto row = minamori::testing::rowTexts(view).indexOf(text);
    if (row < 0) {
        // QVERIFY cannot be used here: on failure it returns without a value, which does not
        // compile in a function returning a QString. qFatal ends the run instead.
        qFatal("no row %s", qPrintable(text));
    }
    const QModelIndex index = view->model()->index(static_cast<int>(row), 0);
    // Scrolled into view first, so that the middle of the row lies inside the viewport and the
    // event reaches the row.
    view->scrollTo(index);
    const QPoint place = view->visualRect(index).center();
    QToolTip::hideText();  // the tip goes after a short delay
    // A tip left over from an earlier call would make isVisible true at the end, even if this row
    // shows none.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
        qFatal("the tooltip shown before did not go");
    }
    // Sending the event directly avoids waiting for the hover delay. It takes the place twice, in
    // viewport coordinates for finding the row and in screen coordinates for placing the tip.
    QHelpEvent help(QEvent::ToolTip, place, view->viewport()->mapToGlobal(place));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

void WindowConveniencesTest::aSecondStartBringsTheWindowForward_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("behind another window") << false;
    QTest::newRow("minimised") << true;
}

void WindowConveniencesTest::aSecondStartBringsTheWindowForward() {
    QFETCH(bool, minimised);
    FormTestBed bed;
    WindowSession session(bed);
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
    // The second start read and wrote nothing in its folder.
    QVERIFY(secondWork.entries().empty());
    QVERIFY(session.messages.heldBack().empty());
}

void WindowConveniencesTest::aFolderGivenAtTheStartIsShownAndRemembered_data() {
    QTest::addColumn<QString>("given");
    QTest::newRow("a folder") << QStringLiteral("other/two");
    QTest::newRow("a file in it") << QStringLiteral("other/two/a.txt");
}

// Given at the start, a folder is shown in place of the remembered one, on its own volume; the
// shutdown then remembers the folder shown, as always.
void WindowConveniencesTest::aFolderGivenAtTheStartIsShownAndRemembered() {
    QFETCH(QString, given);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    // The settings file names another existing folder, so showing the target proves that the given
    // path wins over the remembered one.
    bed.baseDir.createFile("tel-oru.ini", bed.baseDir.pathOf("files") + "\r\n");
    bed.tmp.createFolder("other");
    bed.tmp.createFolder("other/two");
    bed.tmp.createFiles({"other/two/a.txt", "other/two/b.txt"});
    const std::u16string target = bed.path("other/two");
    {
        // The inner scope ends the session before the settings file is read, so the whole shutdown
        // has run by then.
        WindowSession session(bed, {.pathToOpen = bed.path(given.toStdString())});
        QVERIFY(session.form.Dir1.path() == target);
        QCOMPARE(minamori::testing::rowTexts(session.widget<QAbstractItemView>("File1")),
                 (QStringList{"a.txt", "b.txt"}));
        QVERIFY(session.form.LastGoodPath == target);
        session.window->close();
    }
    // The folder is stored in both rows, also where a file in it was given: "other/two/a.txt"
    // leaves the path of other/two, ended by CR LF.
    QCOMPARE(bed.baseDir.readFile("tel-oru.ini"), bed.tmp.pathOf("other/two") + "\r\n");
}

// A second start given a folder hands it to the running window, which opens it as a
// double-click in Dir1 does (the provisional names go) and comes forward; the second start
// itself shows nothing and saves nothing.
void WindowConveniencesTest::aSecondStartHandsItsFolderToTheRunningWindow() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFile("files/x.txt");
    bed.tmp.createFolder("other");
    bed.tmp.createFiles({"other/c.txt"});
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    session.click("Command1");
    QVERIFY(!session.form.Text1.text().empty());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));

    TempDir secondWork;
    QCOMPARE(startSecondInstance(session, secondWork, {.pathToOpen = bed.path("other/c.txt")}),
             minamori::StartupOutcome::AnotherInstance);

    QTRY_VERIFY(session.form.Dir1.path() == bed.path("other"));
    QCOMPARE(minamori::testing::rowTexts(session.widget<QAbstractItemView>("File1")),
             QStringList{"c.txt"});
    QVERIFY(session.form.Text1.text().empty());
    QCOMPARE(session.form.PendingRename, 0);
    QTRY_VERIFY(session.window->isActiveWindow());
    QVERIFY(secondWork.entries().empty());
    QVERIFY(session.messages.heldBack().empty());
}

// In the last row neither the file nor its folder exists. The window must then stay at the base
// folder, which is named 作業 and lies in the bed's temporary folder like other.
void WindowConveniencesTest::aDroppedFolderOrFileIsOpened_data() {
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("opened");
    QTest::newRow("a folder") << QStringLiteral("other") << QStringLiteral("other");
    QTest::newRow("a file") << QStringLiteral("other/c.txt") << QStringLiteral("other");
    QTest::newRow("nothing there: nothing opened")
        << QStringLiteral("gone/d.txt") << QString::fromUtf16(u"作業");
}

void WindowConveniencesTest::aDroppedFolderOrFileIsOpened() {
    QFETCH(QString, dropped);
    QFETCH(QString, opened);
    FormTestBed bed;
    bed.tmp.createFolder("other");
    bed.tmp.createFiles({"other/c.txt"});
    WindowSession session(bed);
    QVERIFY(session.form.Dir1.path() == bed.base());

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(bed.tmp.pathOf(dropped.toStdString())))});
    // The place is the middle of File1, but the events go straight to the window, which is the
    // object that has to handle the drop. The mime data stays owned by the test and outlives both
    // events.
    const QPoint place = session.widget<QWidget>("File1")->geometry().center();
    QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.window.get(), &enter);
    // Accepted in all three rows, even for the path where nothing exists: entering is judged by
    // the kind of data, and a missing target shows its effect only at the drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.window.get(), &drop);

    QVERIFY(session.form.Dir1.path() == bed.path(opened.toStdString()));
    // Dir1 and File1 have to move together; otherwise the files listed would belong to another
    // folder than the one shown.
    QVERIFY(session.form.File1.path() == session.form.Dir1.path());
    QVERIFY(session.messages.heldBack().empty());

    // What names no local file is refused at once.
    QMimeData text;
    text.setText(QStringLiteral("plain text"));
    QDragEnterEvent refused(place, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.window.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

// Text2 is a text box that handles key presses while it has the focus, so F5 must work from there
// as well as from a list.
void WindowConveniencesTest::f5ReadsTheFolderAgainAsOpeningItDoes_data() {
    QTest::addColumn<QString>("focused");
    QTest::newRow("File1") << QStringLiteral("File1");
    QTest::newRow("Text2, which takes keys itself") << QStringLiteral("Text2");
}

void WindowConveniencesTest::f5ReadsTheFolderAgainAsOpeningItDoes() {
    QFETCH(QString, focused);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFiles({"files/a.txt", "files/gone.txt"});
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    session.click("Command1");
    QVERIFY(!session.form.Text1.text().empty());
    // Set by hand, so that the 0 expected after F5 has to come from a reset.
    session.form.PendingRename = 1;
    // The folder changes behind the window's back in three ways: a subfolder and a file are added
    // and a file is removed. inside.txt lies one level deeper and must not appear in File1.
    bed.baseDir.createFolder("files/new");
    bed.baseDir.createFiles({"files/b.txt", "files/new/inside.txt"});
    std::filesystem::remove(bed.baseDir.pathOf("files/gone.txt"));

    QApplication::setActiveWindow(session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(session.window.get()));
    auto* target = session.widget<QWidget>(qPrintable(focused));
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F5);

    QCOMPARE(minamori::testing::rowTexts(session.widget<QAbstractItemView>("File1")),
             (QStringList{"a.txt", "b.txt"}));
    QVERIFY(minamori::testing::rowTexts(session.widget<QAbstractItemView>("Dir1"))
                .contains(QStringLiteral("new")));
    QVERIFY(session.form.Dir1.path() == bed.baseDir.path16Of("files"));
    QCOMPARE(session.form.PendingRename, 0);
    QVERIFY(session.form.Text1.text().empty());
    // NewNames has one entry more than there are files: a.txt and b.txt give 3.
    QCOMPARE(session.form.NewNames.size(), 3u);
    for (const auto& name : session.form.NewNames) {
        QVERIFY(name.empty());
    }
}

void WindowConveniencesTest::f5OnAFolderRemovedMeanwhileGoesUp() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFile("files/a.txt");
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    // The folder shown vanishes with its contents, so reading it again cannot work and the window
    // has to fall back to the parent, which still exists.
    std::filesystem::remove_all(bed.baseDir.pathOf("files"));

    QApplication::setActiveWindow(session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(session.window.get()));
    QTest::keyClick(session.window.get(), Qt::Key_F5);

    QVERIFY(session.form.Dir1.path() == bed.baseDir.path16());
    QVERIFY(session.form.File1.path() == bed.baseDir.path16());
    QVERIFY(!minamori::testing::rowTexts(session.widget<QAbstractItemView>("Dir1"))
                 .contains(QStringLiteral("files")));
    // Going up is silent: no message is held back and no message box is open.
    QVERIFY(session.messages.heldBack().empty());
    QVERIFY(minamori::testing::messageBoxTexts(session.window.get()).isEmpty());
}

void WindowConveniencesTest::clickOnLabel12ClicksCheck1() {
    FormTestBed bed;
    WindowSession session(bed);
    auto* label12 = session.widget<QWidget>("Label12");
    auto* check1 = session.widget<QCheckBox>("Check1");

    QTest::mouseClick(label12, Qt::LeftButton);
    QVERIFY(check1->isChecked());
    // The click has to go the whole way: the widget is checked, its model has the value 1 and the
    // handler has switched the mode.
    QCOMPARE(session.form.Check1.value(), 1);
    QCOMPARE(session.form.AnywhereMode, 1);
    QVERIFY(session.widget<QWidget>("List1")->isVisible());

    // Another button must not toggle; if it did, the mode would be 0 here and the next left click
    // would switch it on again.
    QTest::mouseClick(label12, Qt::RightButton);
    QCOMPARE(session.form.AnywhereMode, 1);

    QTest::mouseClick(label12, Qt::LeftButton);
    QVERIFY(!check1->isChecked());
    QCOMPARE(session.form.AnywhereMode, 0);
    QCOMPARE(session.form.ListNumber, 1);
}

void WindowConveniencesTest::cutNamesShowWholeAsToolTips_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("File1") << QStringLiteral("File1");
    QTest::newRow("Dir1") << QStringLiteral("Dir1");
}

void WindowConveniencesTest::cutNamesShowWholeAsToolTips() {
    QFETCH(QString, list);
    // With 3 + 60 + 4 = 67 characters the name is too wide for either list, while its 73 bytes in
    // UTF-8 stay below the usual limit of 255 for a file name.
    const QString longName =
        QString::fromUtf16(u"【A】") + QString(60, QLatin1Char('x')) + QStringLiteral(".txt");
    FormTestBed bed;
    const bool files = list == QStringLiteral("File1");
    for (const QString& name : {longName, QStringLiteral("short.txt")}) {
        const std::string native = name.toStdString();
        // For Dir1 both names become folders, short.txt included, because that list shows no
        // files.
        files ? bed.baseDir.createFile(native) : bed.baseDir.createFolder(native);
    }
    WindowSession session(bed);
    auto* view = session.widget<QAbstractItemView>(qPrintable(list));

    QCOMPARE(toolTipOver(view, longName), longName);
    // A name that fits gets no tip. Asking for it second also shows that the tip of the long name
    // does not linger.
    QCOMPARE(toolTipOver(view, QStringLiteral("short.txt")), QString());
    // Cut in the middle, the name keeps its extension in view.
    QCOMPARE(view->textElideMode(), Qt::ElideMiddle);
}

void WindowConveniencesTest::aCutHistoryPairShowsWholeAsAToolTip() {
    const QString longPair =
        QString(40, QLatin1Char('s')) + QStringLiteral(":") + QString(40, QLatin1Char('r'));
    FormTestBed bed;
    // The lines s and r come before the pairs, so the list holds the two pairs. The long one has
    // 40 + 1 + 40 = 81 characters, too many for the width of List1.
    bed.baseDir.createFile("sakujo00.txt",
                           "s\r\nr\r\n" + longPair.toStdString() + "\r\nshort:pair\r\n");
    WindowSession session(bed);
    session.click("Check1");
    auto* list1 = session.widget<QAbstractItemView>("List1");
    // List1 appears with the history mode; the rows need their final places before the tooltip
    // helper asks for them.
    QTRY_VERIFY(list1->isVisible());
    QCOMPARE(toolTipOver(list1, longPair), longPair);
    QCOMPARE(toolTipOver(list1, QStringLiteral("short:pair")), QString());
}

// As the class is defined in this .cpp file, its moc output is included after it.
MINAMORI_WINDOW_TEST_MAIN(WindowConveniencesTest)
#include "WindowConveniencesTest.moc"
