// File1 and Text1 read as one table: they scroll together, a file selected in File1 is marked
// on its line of Text1, a click on a line of Text1 selects its file, and the lines whose name
// got a counter or that keep their name are marked, without a change of text or geometry.

#include <cmath>

#include <QHelpEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "support/WindowSession.h"
#include "texts/Catalogue.h"
#include "window/PackedLinesEdit.h"
#include "window/PairedLists.h"

using minamori::PackedLinesEdit;
using minamori::testing::FormTestBed;
using minamori::testing::WindowSession;

class WindowPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void file1AndText1ScrollAndSelectTogether_data();
    void file1AndText1ScrollAndSelectTogether();
    void numberedAndKeptLinesAreMarked_data();
    void numberedAndKeptLinesAreMarked();
    void text1LinesStandLevelWithFile1Rows();
};

namespace {

// 200 files "【A】資料001.txt" ... and, for every tenth, "資料NNN.txt" beside it: the provisional
// renaming (head 【A】) numbers those.
std::unique_ptr<WindowSession> previewOfManyFiles(FormTestBed& bed) {
    bed.baseDir.createFolder("files");
    for (int i = 1; i <= 200; ++i) {
        const QString name = QStringLiteral("資料%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        bed.baseDir.createFile(("files/" + QString::fromUtf16(u"【A】") + name).toStdString());
        if (i % 10 == 0) {
            bed.baseDir.createFile(("files/" + name).toStdString());
        }
    }
    auto session = std::make_unique<WindowSession>(bed);
    session->openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session->widget<QPlainTextEdit>("Text2"),
                                QString::fromUtf16(u"【A】"));
    session->click("Command1");
    return session;
}

// The line of the document position that starts each extra selection of the box.
QList<int> markedLines(const PackedLinesEdit* text1, const QColor& colour) {
    QList<int> lines;
    for (const auto& selection : text1->extraSelections()) {
        if (selection.format.background().color() == colour) {
            const QTextBlock block = selection.cursor.block();
            const int inBlock = selection.cursor.position() - block.position();
            lines.append(block.firstLineNumber() +
                         static_cast<int>(block.text().first(inBlock).count(QChar::LineSeparator)));
        }
    }
    return lines;
}

// WCAG 2's contrast of two colours, by their relative luminance: 1 to 21.
double contrastRatio(const QColor& first, const QColor& second) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour of each line's mark, but for the translucent mark of the current file.
QMap<int, QColor> lineMarks(const PackedLinesEdit* text1) {
    QMap<int, QColor> marks;
    for (const auto& selection : text1->extraSelections()) {
        const QColor colour = selection.format.background().color();
        if (colour.alpha() == 255) {
            marks[minamori::PairedLists::lineAt(*text1, selection.cursor.position())] = colour;
        }
    }
    return marks;
}

// A cursor at the start of a line of Text1.
QTextCursor cursorAtLine(const PackedLinesEdit* text1, int line) {
    const QTextBlock block = text1->document()->findBlockByLineNumber(line);
    qsizetype offset = 0;
    for (int skip = line - block.firstLineNumber(); skip > 0; --skip) {
        offset = block.text().indexOf(QChar::LineSeparator, offset) + 1;
    }
    QTextCursor cursor(text1->document());
    cursor.setPosition(block.position() + static_cast<int>(offset));
    return cursor;
}

// The pixel rows of a widget's viewport, in window coordinates, where the column at x differs
// from the viewport's colour at its bottom left: the marks and selections across it.
QList<int> markedPixelRows(const QImage& window, const QWidget* viewport, int x) {
    const qreal scale = window.devicePixelRatio();
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(x, 0));
    const int column = qRound(origin.x() * scale);
    const int top = qRound(origin.y() * scale);
    const int bottom = qRound((origin.y() + viewport->height()) * scale);
    const QColor base = window.pixelColor(qRound((origin.x() - x + 1) * scale), bottom - 2);
    QList<int> rows;
    for (int y = top; y < bottom; ++y) {
        if (window.pixelColor(column, y) != base) {
            rows.append(y);
        }
    }
    return rows;
}

QColor currentFileColour(const QWidget* text1) {
    QColor colour = text1->palette().color(QPalette::Highlight);
    colour.setAlpha(64);
    return colour;
}

}  // namespace

void WindowPreviewTest::file1AndText1ScrollAndSelectTogether_data() {
    QTest::addColumn<QString>("start");  // which list the user moves
    QTest::addColumn<int>("line");
    QTest::newRow("File1 scrolled to 120") << QStringLiteral("File1") << 120;
    QTest::newRow("Text1 scrolled to 57") << QStringLiteral("Text1") << 57;
    QTest::newRow("File1 scrolled to the end") << QStringLiteral("File1") << 100000;
}

void WindowPreviewTest::file1AndText1ScrollAndSelectTogether() {
    QFETCH(QString, start);
    QFETCH(int, line);
    FormTestBed bed;
    auto session = previewOfManyFiles(bed);
    auto* file1 = session->widget<QListView>("File1");
    auto* text1 = session->widget<PackedLinesEdit>("Text1");
    const QString text = text1->text();
    QCOMPARE(file1->model()->rowCount(), 220);

    QScrollBar* moved = start == u"File1" ? file1->verticalScrollBar() : text1->verticalScrollBar();
    // Both laid out.
    QTRY_VERIFY(file1->verticalScrollBar()->maximum() > 100 &&
                text1->verticalScrollBar()->maximum() > 100);
    moved->setValue(line);
    const int first = file1->verticalScrollBar()->value();
    QVERIFY(first > 0);
    QCOMPARE(text1->verticalScrollBar()->value(), first);
    // The top row of File1 and the top line of Text1 are the same file.
    QCOMPARE(file1->indexAt(QPoint(2, 2)).row(), first);
    QCOMPARE(
        minamori::PairedLists::lineAt(*text1, text1->cursorForPosition(QPoint(2, 2)).position()),
        first);

    // Selecting a file marks its line; a click on a line selects its file.
    const QModelIndex row = file1->model()->index(first + 3, 0);
    file1->setCurrentIndex(row);
    QCOMPARE(markedLines(text1, currentFileColour(text1)), QList<int>{first + 3});
    const QRect lineRect = text1->cursorRect(cursorAtLine(text1, first + 5));
    QTest::mouseClick(text1->viewport(), Qt::LeftButton, {}, lineRect.center() + QPoint(4, 0));
    QCOMPARE(file1->currentIndex().row(), first + 5);
    QCOMPARE(markedLines(text1, currentFileColour(text1)), QList<int>{first + 5});
    // Neither the text nor the place of any control changed.
    QVERIFY(text1->text() == text);
    QCOMPARE(text1->geometry(), QRect(312, 264, 289, 209));
}

void WindowPreviewTest::numberedAndKeptLinesAreMarked_data() {
    QTest::addColumn<QPalette>("palette");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(35, 38, 41));
    dark.setColor(QPalette::Text, QColor(252, 252, 252));
    QTest::newRow("light") << light;
    QTest::newRow("dark") << dark;
}

// The marks stand out against the box (3:1 at least, WCAG's least for parts of a user
// interface) and keep its text readable (4.5:1), in a light and a dark palette; the two marks
// differ, and a tooltip over a marked line says what its mark means.
void WindowPreviewTest::numberedAndKeptLinesAreMarked() {
    QFETCH(QPalette, palette);
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFiles({"files/x.txt", "files/【A】x.txt", "files/【A】y.txt", "files/z.txt"});
    WindowSession session(bed);
    session.window->setPalette(palette);
    session.openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"),
                                QString::fromUtf16(u"【A】"));
    session.click("Command1");
    auto* text1 = session.widget<PackedLinesEdit>("Text1");
    QCOMPARE(text1->text(), QStringLiteral("x.txt\nz.txt\nx(1).txt\ny.txt\n"));

    const QColor base = text1->palette().color(QPalette::Base);
    const QColor text = text1->palette().color(QPalette::Text);
    QCOMPARE(base, palette.color(QPalette::Base));
    QTRY_COMPARE(lineMarks(text1).keys(), (QList<int>{0, 1, 2}));
    const QMap<int, QColor> marks = lineMarks(text1);
    const QColor numbered = marks[2];
    const QColor kept = marks[0];
    QCOMPARE(marks[1], kept);
    QVERIFY(numbered != kept);
    for (const QColor& mark : {numbered, kept}) {
        const QString what = mark.name();
        QVERIFY2(contrastRatio(mark, base) >= 3.0, qPrintable(what));
        QVERIFY2(contrastRatio(mark, text) >= 4.5, qPrintable(what));
    }

    // What each mark means, over its line; nothing over a plain line.
    const auto toolTipAt = [&](int line) {
        const QPoint place = text1->cursorRect(cursorAtLine(text1, line)).center() + QPoint(4, 0);
        QHelpEvent help(QEvent::ToolTip, place, text1->viewport()->mapToGlobal(place));
        QApplication::sendEvent(text1->viewport(), &help);
        return QToolTip::text();
    };
    QCOMPARE(toolTipAt(2), QString::fromUtf16(minamori::kNumberedLineToolTip));
    QCOMPARE(toolTipAt(0), QString::fromUtf16(minamori::kKeptNameLineToolTip));
    toolTipAt(3);
    QTRY_VERIFY(!QToolTip::isVisible());

    // Blanked names leave no mark.
    session.form.blankProvisionalNames();
    QTRY_VERIFY(text1->extraSelections().isEmpty());
}

// Line i of Text1 stands level with file i of File1: at the top, scrolled into a block of lines
// and to a block's start, down and up. Every seventh name holds letters from a taller face (the
// Japanese face has no Armenian): such a line reaches higher than its row, but ends where its
// row ends, and the lines after it stay level. The program runs this at the scales 1 and 2.
void WindowPreviewTest::text1LinesStandLevelWithFile1Rows() {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    const auto isTall = [](int row) { return (row + 1) % 7 == 0; };
    for (int row = 0; row < 120; ++row) {
        const QString name = QStringLiteral("%1%2.txt")
                                 .arg(row + 1, 3, 10, QLatin1Char('0'))
                                 .arg(isTall(row) ? QString::fromUtf16(u"Աբգ") : QString());
        bed.baseDir.createFile(("files/" + QString::fromUtf16(u"【A】") + name).toStdString());
    }
    WindowSession session(bed);
    session.openFolderRow(QStringLiteral("files"));
    minamori::testing::typeText(session.widget<QPlainTextEdit>("Text2"),
                                QString::fromUtf16(u"【A】"));
    session.click("Command1");
    auto* file1 = session.widget<QListView>("File1");
    auto* text1 = session.widget<PackedLinesEdit>("Text1");
    QTRY_VERIFY(text1->verticalScrollBar()->maximum() > 60);
    const QWidget* window = session.window.get();

    for (const int top : {0, 7, 32, 45, 40, 33, 100, 3}) {
        file1->verticalScrollBar()->setValue(top);
        QCOMPARE(text1->verticalScrollBar()->value(), file1->verticalScrollBar()->value());
        const int first = file1->verticalScrollBar()->value();
        const int rowsInView = file1->viewport()->height() / file1->sizeHintForRow(0);
        for (int row = first; row < first + rowsInView; ++row) {
            const QRect item = file1->visualRect(file1->model()->index(row, 0));
            const QRect line = text1->cursorRect(cursorAtLine(text1, row));
            const int itemTop = file1->viewport()->mapTo(window, item.topLeft()).y();
            const int lineTop = text1->viewport()->mapTo(window, line.topLeft()).y();
            const bool level = isTall(row) ? itemTop + item.height() == lineTop + line.height()
                                           : itemTop == lineTop && item.height() == line.height();
            QVERIFY2(level, qPrintable(QStringLiteral("line %1 with %2 on top: file at %3 (%4 "
                                                      "high), line at %5 (%6 high)")
                                           .arg(row)
                                           .arg(first)
                                           .arg(itemTop)
                                           .arg(item.height())
                                           .arg(lineTop)
                                           .arg(line.height())));
        }
        // As drawn: the mark of the selected file's line covers the pixel rows of its row.
        const int selected = isTall(first + 4) ? first + 5 : first + 4;
        file1->setCurrentIndex(file1->model()->index(selected, 0));
        const QImage shot = session.window->grab().toImage();
        const QList<int> inFile1 = markedPixelRows(shot, file1->viewport(), 250);
        QVERIFY(!inFile1.isEmpty());
        QCOMPARE(markedPixelRows(shot, text1->viewport(), 250), inFile1);
    }
}

MINAMORI_WINDOW_TEST_MAIN(WindowPreviewTest)
#include "WindowPreviewTest.moc"
