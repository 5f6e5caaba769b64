// The window as it looks right after start-up: places, kinds, captions, fonts, the lines, the
// frame and the focus order.

#include <string_view>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "support/WindowSession.h"
#include "window/CaptionLabel.h"
#include "window/WindowFonts.h"
#include "window/WrappingButton.h"

using minamori::MainWindow;
using minamori::testing::FormTestBed;
using minamori::testing::WindowSession;

class WindowLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsStandWhereTheTableSays_data();
    void controlsStandWhereTheTableSays();
    void captionsAreTheInitialOnes_data();
    void captionsAreTheInitialOnes();
    void longCaptionsBreakAtTheirBlanks();
    void frameIsFixedAndCannotBeMaximised();
    void coveredControlsAreNotSeen();
    void startsWithTheFirstListInHeadMode();
    void labelsUseTheirOwnJapaneseFace_data();
    void labelsUseTheirOwnJapaneseFace();
    void linesAreDrawnOnTheSurface();
    void focusStartsOnCommand1AndTabFollowsTheTabIndices();
    void tabSkipsText2WhileItIsHidden();
    void everyControlHasAnAccessibleName();
    void folderTreeTellsLevelsAsTheFolderChanges();
    void noCaptionIsCut();
    void captionsBreakBetweenWords_data();
    void captionsBreakBetweenWords();
    void captionLinesKeepEveryCharacter_data();
    void captionLinesKeepEveryCharacter();
};

namespace {

// Twips, as designed; 15 twips a pixel, rounded to the nearest.
QRect pixelsOf(int left, int top, int width, int height) {
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    return {px(left), px(top), px(width), px(height)};
}

QStringList tabRound(int presses) {
    QStringList visited;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    return visited;
}

QWidget* controlAt(const QWidget* window, QPoint point) {
    QWidget* child = window->childAt(point);
    while (child != nullptr && child->parentWidget() != window) {
        child = child->parentWidget();
    }
    return child;
}

}  // namespace

void WindowLayoutTest::controlsStandWhereTheTableSays_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    const struct {
        const char* name;
        const char* kind;
        int left, top, width, height;
    } kTable[] = {
        {"Command1", "QPushButton", 120, 480, 1695, 615},
        {"Command2", "QPushButton", 1920, 480, 1695, 615},
        {"Command4", "QPushButton", 2160, 1320, 1455, 320},
        {"Dir1", "QListView", 120, 1800, 3495, 1770},
        {"File1", "QListView", 120, 3960, 4335, 2790},
        {"Text1", "QPlainTextEdit", 4680, 3960, 4335, 3135},
        {"Command5", "QPushButton", 4080, 600, 735, 495},
        {"Command6", "QPushButton", 5640, 600, 735, 495},
        {"Text4", "QLineEdit", 4080, 1440, 2295, 375},
        {"Text3", "QLineEdit", 4080, 2160, 2295, 375},
        {"Command3", "QPushButton", 4080, 2760, 2295, 495},
        {"Text2", "QPlainTextEdit", 6600, 480, 2415, 2775},
        {"Drive1", "QComboBox", 120, 1320, 1935, 300},
        {"Label4", "QLabel", 4680, 3720, 2055, 255},
        {"Label5", "QLabel", 120, 3720, 2055, 255},
        {"Label6", "QLabel", 4080, 1920, 2295, 255},
        {"Label2", "QLabel", 7440, 120, 1665, 300},
        {"Label1", "QLabel", 120, 6120, 4335, 375},
        {"Label7", "QLabel", 6600, 240, 1815, 255},
        {"Label9", "QLabel", 4800, 600, 765, 525},
        {"Label8", "QLabel", 4080, 1200, 2295, 255},
        {"Label10", "QLabel", 4080, 360, 1335, 255},
        {"Label3", "QLabel", 4080, 120, 2175, 230},
        {"Label11", "QLabel", 120, 120, 1575, 225},
        {"Check1", "QCheckBox", 1800, 80, 255, 255},
        {"Label12", "QLabel", 2040, 120, 1575, 225},
        {"List1", "QListWidget", 6600, 480, 2415, 2760},
    };
    for (const auto& row : kTable) {
        QTest::newRow(row.name) << QString::fromLatin1(row.kind)
                                << pixelsOf(row.left, row.top, row.width, row.height);
    }
}

void WindowLayoutTest::controlsStandWhereTheTableSays() {
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    FormTestBed bed;
    WindowSession session(bed);
    auto* control = session.widget<QWidget>(QTest::currentDataTag());
    QVERIFY2(control->inherits(kind.toLatin1()), qPrintable(control->metaObject()->className()));
    QCOMPARE(control->parentWidget(), session.window.get());
    QCOMPARE(control->geometry(), place);
}

void WindowLayoutTest::captionsAreTheInitialOnes_data() {
    QTest::addColumn<QString>("caption");
    const struct {
        const char* name;
        const char16_t* caption;
    } kCaptions[] = {
        // Blanks are U+0020 where written; the brackets of Label8 are full-width.
        {"Command1", u" 削除リストに従い 名前を仮変更する"},
        {"Command2", u"変更を本決定する"},
        {"Command3", u"削除リスト保存"},
        {"Command4", u"終了"},
        {"Command5", u"←"},
        {"Command6", u"→"},
        {"Label2", u"注意 * は6種類の空白を足して処理します"},
        {"Label3", u"■削除リスト・エディター"},
        {"Label4", u"仮変更中のファイルリスト"},
        {"Label5", u"今のファイルリスト"},
        {"Label6", u"削除後入る文字"},
        {"Label7", u"削除内容"},
        {"Label8", u"削除項目（タイトル）"},
        {"Label9", u"1"},
        {"Label10", u"削除ナンバー"},
        {"Label11", u"■ファイル名変更"},
        {"Label12", u"先頭に限定しない"},
    };
    for (const auto& row : kCaptions) {
        QTest::newRow(row.name) << QString::fromUtf16(row.caption);
    }
}

void WindowLayoutTest::captionsAreTheInitialOnes() {
    QFETCH(QString, caption);
    FormTestBed bed;
    WindowSession session(bed);
    auto* control = session.widget<QWidget>(QTest::currentDataTag());
    if (auto* button = qobject_cast<minamori::WrappingButton*>(control)) {
        QCOMPARE(button->caption(), caption);
        return;
    }
    QCOMPARE(qobject_cast<QLabel*>(control)->text(), caption);
}

void WindowLayoutTest::longCaptionsBreakAtTheirBlanks() {
    FormTestBed bed;
    WindowSession session(bed);
    using minamori::WrappingButton;
    QCOMPARE(session.widget<WrappingButton>("Command1")->shownText(),
             QString::fromUtf16(u" 削除リストに従い\n名前を仮変更する"));
    QCOMPARE(session.widget<WrappingButton>("Command2")->shownText(),
             QString::fromUtf16(u"変更を本決定する"));
}

void WindowLayoutTest::frameIsFixedAndCannotBeMaximised() {
    FormTestBed bed;
    WindowSession session(bed);
    MainWindow& window = *session.window;
    QCOMPARE(window.windowTitle(), QString::fromUtf16(u"ミナモリ。Ver1.1"));
    // The icon's picture is compiled into the program; an icon that names a missing resource
    // is not null, but has no size to draw.
    QVERIFY(QFile::exists(QStringLiteral(":/minamori/minamori.png")));
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
    QCOMPARE(window.size(), QSize(611, 483));
    QCOMPARE(window.minimumSize(), QSize(611, 483));
    QCOMPARE(window.maximumSize(), QSize(611, 483));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);

    window.showMaximized();
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(window.size(), QSize(611, 483));
    window.resize(800, 600);
    QCOMPARE(window.size(), QSize(611, 483));
}

void WindowLayoutTest::coveredControlsAreNotSeen() {
    FormTestBed bed;
    WindowSession session(bed);
    const QWidget* window = session.window.get();
    // List1 lies under Text2, Label1 inside File1's area: what shows there is the cover.
    const QRect list1 = session.widget<QWidget>("List1")->geometry();
    QCOMPARE(controlAt(window, list1.center())->objectName(), QStringLiteral("Text2"));
    QCOMPARE(controlAt(window, list1.bottomLeft() + QPoint(2, -2))->objectName(),
             QStringLiteral("Text2"));
    const QRect label1 = session.widget<QWidget>("Label1")->geometry();
    QCOMPARE(controlAt(window, label1.center())->objectName(), QStringLiteral("File1"));
}

void WindowLayoutTest::startsWithTheFirstListInHeadMode() {
    FormTestBed bed;
    WindowSession session(bed);
    QVERIFY(session.widget<QPlainTextEdit>("Text2")->isVisible());
    QVERIFY(!session.widget<QCheckBox>("Check1")->isChecked());
    QCOMPARE(session.widget<QLabel>("Label9")->text(), QStringLiteral("1"));
    QCOMPARE(session.widget<QLabel>("Label9")->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // Only the box of Check1 shows; its own caption is not drawn.
    QVERIFY(session.widget<QCheckBox>("Check1")->text().isEmpty());
}

void WindowLayoutTest::labelsUseTheirOwnJapaneseFace_data() {
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Label2") << 8.25 << false;
    QTest::newRow("Label9") << 26.25 << true;
    QTest::newRow("Label3") << 9.0 << true;
    QTest::newRow("Label11") << 9.0 << true;
    QTest::newRow("Label5") << 9.0 << false;  // the window's standard font
    QTest::newRow("Command1") << 9.0 << false;
}

void WindowLayoutTest::labelsUseTheirOwnJapaneseFace() {
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    FormTestBed bed;
    WindowSession session(bed);
    auto* widget = session.widget<QWidget>(QTest::currentDataTag());
    const QFont font = widget->font();
    QCOMPARE(font.family(), QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    // The designed size, or a smaller one where the caption would not fit its box at that
    // size in the face standing in for it.
    if (!qFuzzyCompare(font.pointSizeF(), points)) {
        QVERIFY(font.pointSizeF() < points);
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label != nullptr);
        minamori::CaptionLabel designed;
        designed.setText(label->text());
        QFont designedFont = font;
        designedFont.setPointSizeF(points);
        designed.setFont(designedFont);
        QVERIFY(designed.heightForWidth(label->width()) > label->height());
    }
    QCOMPARE(font.bold(), bold);
    // Where that face is missing, IPAPGothic (metric-compatible, with Japanese glyphs) is used,
    // not the desktop's general fallback.
    const QString used = QFontInfo(font).family();
    QVERIFY2(used == font.family() || used == QStringLiteral("IPAPGothic"), qPrintable(used));
    QVERIFY(QFontMetrics(font).inFontUcs4(U'削'));
}

void WindowLayoutTest::linesAreDrawnOnTheSurface() {
    FormTestBed bed;
    WindowSession session(bed);
    const QImage surface = session.window->grab().toImage();
    const QColor lineColour(191, 205, 219);
    // Line1 runs down at x = 256 from y = 8 to 232, Line2 along y = 232 to x = 600; each is
    // 5 pixels wide.
    for (const QPoint onLine : {QPoint(256, 100), QPoint(255, 100), QPoint(257, 20),
                                QPoint(400, 232), QPoint(590, 233), QPoint(256, 232)}) {
        QCOMPARE(surface.pixelColor(onLine), lineColour);
    }
    QVERIFY(surface.pixelColor(QPoint(250, 100)) != lineColour);
    QVERIFY(surface.pixelColor(QPoint(400, 238)) != lineColour);
}

void WindowLayoutTest::focusStartsOnCommand1AndTabFollowsTheTabIndices() {
    FormTestBed bed;
    WindowSession session(bed);
    QApplication::setActiveWindow(session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(session.window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), session.widget<QWidget>("Command1"));
    // List1 lies under Text2 in head mode and is passed by (it takes the focus only while
    // Text2 is hidden).
    const QStringList expected{"Command2", "Command4", "Dir1",   "File1",   "Text1",
                               "Command5", "Command6", "Text4",  "Text3",   "Command3",
                               "Text2",    "Drive1",   "Check1", "Command1"};
    QCOMPARE(tabRound(static_cast<int>(expected.size())), expected);
}

void WindowLayoutTest::tabSkipsText2WhileItIsHidden() {
    FormTestBed bed;
    WindowSession session(bed);
    QApplication::setActiveWindow(session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(session.window.get()));
    session.click("Check1");
    QTRY_VERIFY(!session.widget<QWidget>("Text2")->isVisible());
    QVERIFY(session.widget<QWidget>("List1")->isVisible());
    session.widget<QWidget>("Command3")->setFocus();
    QCOMPARE(tabRound(3), (QStringList{"Drive1", "Check1", "List1"}));
}

// Every control that takes the focus has a name for assistive technology: its label's caption
// (following history mode), or its role; the labels are linked to the controls they name.
void WindowLayoutTest::everyControlHasAnAccessibleName() {
    FormTestBed bed;
    WindowSession session(bed);
    const auto nameOf = [&](const char* control) {
        QAccessibleInterface* widget =
            QAccessible::queryAccessibleInterface(session.widget<QWidget>(control));
        return widget == nullptr ? QString() : widget->text(QAccessible::Name);
    };
    const struct {
        const char* control;
        const char16_t* name;
        const char* label;  // linked to it, or nullptr
    } kNames[] = {
        {"Command1", u" 削除リストに従い 名前を仮変更する", nullptr},
        {"Command2", u"変更を本決定する", nullptr},
        {"Command3", u"削除リスト保存", nullptr},
        {"Command4", u"終了", nullptr},
        {"Command5", u"前の削除リスト", nullptr},
        {"Command6", u"次の削除リスト", nullptr},
        {"Dir1", u"フォルダー", nullptr},
        {"Drive1", u"ドライブ", nullptr},
        {"File1", u"今のファイルリスト", "Label5"},
        {"Text1", u"仮変更中のファイルリスト", "Label4"},
        {"Text2", u"削除内容", "Label7"},
        {"Text3", u"削除後入る文字", "Label6"},
        {"Text4", u"削除項目（タイトル）", "Label8"},
        {"Check1", u"先頭に限定しない", "Label12"},
        {"List1", u"変更履歴", nullptr},
    };
    for (const auto& row : kNames) {
        QCOMPARE(nameOf(row.control), QString::fromUtf16(row.name));
        if (row.label == nullptr) {
            continue;
        }
        QCOMPARE(session.widget<QLabel>(row.label)->buddy(), session.widget<QWidget>(row.control));
        if (row.control == std::string_view("File1")) {
            continue;  // Qt reports no label relation for its item views
        }
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(session.widget<QWidget>(row.control));
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(session.widget<QWidget>(row.label));
        bool linked = false;
        for (const auto& relation : control->relations(QAccessible::Label)) {
            linked = linked || relation.first == label;
        }
        QVERIFY2(linked, row.control);
    }
    // Every control of the layout that takes the focus is in the table.
    for (QWidget* child : session.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->focusPolicy() != Qt::NoFocus && !child->objectName().startsWith(u"Label")) {
            QVERIFY2(!nameOf(qPrintable(child->objectName())).isEmpty(),
                     qPrintable(child->objectName()));
        }
    }

    session.click("Check1");  // history mode: the captions change, and the names with them
    QCOMPARE(nameOf("Text4"), QString::fromUtf16(u"削除内容"));
    QCOMPARE(nameOf("Command3"), QString::fromUtf16(u"変更履歴に追加"));
}

// Dir1 is a tree for assistive technology: its folders tell their levels, the open ones are
// expanded, and after another folder is opened the items tell of the new rows (the old ones
// are gone, not left pointing at rows that changed).
void WindowLayoutTest::folderTreeTellsLevelsAsTheFolderChanges() {
    FormTestBed bed;
    bed.baseDir.createFolder("files/sub/deeper");
    bed.baseDir.createFolder("files/other");
    WindowSession session(bed);
    const auto items = [&] {
        QAccessibleInterface* tree =
            QAccessible::queryAccessibleInterface(session.widget<QWidget>("Dir1"));
        QStringList seen;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* item = tree->child(i);
            seen.append(QStringLiteral("%1 %2%3").arg(item->text(QAccessible::Name),
                                                      item->text(QAccessible::Description),
                                                      item->state().expanded ? " +" : ""));
            if (tree->indexOfChild(item) != i || item->role() != QAccessible::TreeItem) {
                seen.append(QStringLiteral("(out of order)"));
            }
        }
        return QStringList{QString::number(tree->role())} + seen;
    };
    session.openFolderRow(QStringLiteral("files"));
    const QStringList inFiles = items();
    QCOMPARE(inFiles.first(), QString::number(QAccessible::Tree));
    const QString files = inFiles.filter(QRegularExpression(u"^files "_qs)).value(0);
    QVERIFY2(files.endsWith(u" +"), qPrintable(inFiles.join(u'|')));
    const int level = files.section(u' ', 2, 2).toInt();
    QVERIFY(level > 1);
    QCOMPARE(inFiles.mid(inFiles.size() - 2),
             (QStringList{u"other 階層 %1"_qs.arg(level + 1), u"sub 階層 %1"_qs.arg(level + 1)}));

    session.openFolderRow(QStringLiteral("sub"));
    const QStringList inSub = items();
    QCOMPARE(inSub.mid(inSub.size() - 2), (QStringList{u"sub 階層 %1 +"_qs.arg(level + 1),
                                                       u"deeper 階層 %1"_qs.arg(level + 2)}));
    QVERIFY(!inSub.contains(u"(out of order)"_qs));
}

// Every caption fits into its fixed box, wrapped at its width, in head and in history mode (the
// test runs at the scales 1, 1.5 and 2 too); the boxes keep their places and sizes. Label1 is
// never seen (it lies under File1) and holds a path of any length.
void WindowLayoutTest::noCaptionIsCut() {
    FormTestBed bed;
    WindowSession session(bed);
    const auto expectWhole = [&](const char* mode) {
        for (QLabel* label : session.window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->objectName() == u"Label1") {
                continue;
            }
            const QString where = QStringLiteral("%1 in %2 (%3 pt)")
                                      .arg(label->objectName(), QLatin1String(mode))
                                      .arg(label->font().pointSizeF());
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
            QVERIFY2(
                QFontInfo(label->font()).family() == QFontInfo(session.window->font()).family(),
                qPrintable(where));
        }
    };
    expectWhole("head mode");
    const QRect label2 = session.widget<QLabel>("Label2")->geometry();
    session.click("Check1");
    expectWhole("history mode");
    QCOMPARE(session.widget<QLabel>("Label2")->geometry(), label2);
}

void WindowLayoutTest::captionsBreakBetweenWords_data() {
    QTest::addColumn<bool>("historyMode");
    QTest::addColumn<QStringList>("words");  // the caption's words, without its blanks
    QTest::newRow("Label2 in head mode")
        << false << QStringList{u"注意"_qs,   u"*"_qs,      u"は"_qs,        u"6種類の"_qs,
                                u"空白を"_qs, u"足して"_qs, u"処理します"_qs};
    QTest::newRow("Label2 in history mode") << true
                                            << QStringList{u"注意"_qs, u"クリックで"_qs, u"反映"_qs,
                                                           u"ダブルクリックで"_qs, u"削除"_qs};
}

// Label2 wraps in its reduced size, in the window's font: its lines break between words, never
// inside one ("ダブ" / "ルクリックで削除"), and hold the whole caption. The test runs at the
// scales 1, 1.5 and 2 too.
void WindowLayoutTest::captionsBreakBetweenWords() {
    QFETCH(bool, historyMode);
    QFETCH(QStringList, words);
    FormTestBed bed;
    WindowSession session(bed);
    if (historyMode) {
        session.click("Check1");
    }
    auto* label = session.widget<minamori::CaptionLabel>("Label2");
    const auto withoutBlanks = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    const QStringList lines = label->shownLines();
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
    QCOMPARE(withoutBlanks(lines.join(QString())), withoutBlanks(label->text()));
    QCOMPARE(withoutBlanks(label->text()), words.join(QString()));
    // Where each line ends, counted in the caption without its blanks, a word ends.
    QList<qsizetype> wordEnds;
    qsizetype end = 0;
    for (const QString& word : words) {
        wordEnds.append(end += word.size());
    }
    qsizetype lineEnd = 0;
    for (const QString& line : lines) {
        lineEnd += withoutBlanks(line).size();
        QVERIFY2(wordEnds.contains(lineEnd), qPrintable(lines.join(u'|')));
    }
    // As drawn: the label's own lines, in its box.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
}

void WindowLayoutTest::captionLinesKeepEveryCharacter_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("widthOf");  // the width: that of this text
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"ダブルクリックで削除"_qs << u"ダブルクリックで削除"_qs
                          << QStringList{u"ダブルクリックで削除"_qs};
    QTest::newRow("between phrases") << u"ダブルクリックで削除"_qs << u"ダブルクリックで"_qs
                                     << QStringList{u"ダブルクリックで"_qs, u"削除"_qs};
    QTest::newRow("a phrase wider than the line, between characters")
        << u"ダブルクリックで削除"_qs << u"ダブルク"_qs
        << QStringList{u"ダブルク"_qs, u"リックで"_qs, u"削除"_qs};
    QTest::newRow("at its line end")
        << u"注意\n削除"_qs << u"注意 削除"_qs << QStringList{u"注意"_qs, u"削除"_qs};
    QTest::newRow("blanks at a break are not shown")
        << u"Label one   two"_qs << u"Label one"_qs << QStringList{u"Label one"_qs, u"two"_qs};
}

void WindowLayoutTest::captionLinesKeepEveryCharacter() {
    QFETCH(QString, caption);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, lines);
    const QFontMetrics metrics(minamori::fonts::labelFont(9, QFont::Normal));
    QCOMPARE(minamori::captionLines(caption, metrics, metrics.horizontalAdvance(widthOf)), lines);
}

MINAMORI_WINDOW_TEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
