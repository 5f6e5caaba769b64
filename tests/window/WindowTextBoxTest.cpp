// The multi-line boxes keep their text in few blocks (Text1 packs 32 lines into one, Text2 cuts
// a very long line into several). Text1 is held against a box as Qt builds it, one block per
// line, under the same keys and mouse gestures: after every step both show the same text,
// cursor, selection, scroll positions and pixels.

#include <cstdlib>
#include <functional>
#include <random>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include "support/WindowSession.h"
#include "texts/ListedName.h"
#include "window/MultiLineTextEdit.h"
#include "window/PackedBlockLayout.h"
#include "window/PackedLinesEdit.h"
#include "window/WidgetText.h"

using minamori::MultiLineTextEdit;
using minamori::testing::FormTestBed;
using minamori::testing::WindowSession;

class WindowTextBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text1BehavesAsABoxOfOneBlockPerLine_data();
    void text1BehavesAsABoxOfOneBlockPerLine();
    void tripleClickSelectsOneLine();
    void text1TakesNoTypingButSelectsAndCopies();
    void ctrlKDeletesToTheEndOfTheLine();
    void scrollRangeStaysRightAfterAFontOrSizeChange();
    void copyAndTheModelNeverHoldALineSeparator();
    void text1ComesBackExactlyAfterAnEditUndone();
    void aNameLongerThanABlockStaysOneLineOfItsOwn();
    void longListLineLoadsIntoBoundedBlocksAndRoundTrips();
    void editingALongLineActsOnItsCharacters();
    void aLongLineIsNeverCutInsideACharacter();
    void randomEditsReachTheModelAsTheWholeTextWould_data();
    void randomEditsReachTheModelAsTheWholeTextWould();
};

namespace {

using Step = std::function<void(QPlainTextEdit*)>;
struct Steps {
    std::vector<std::pair<QString, Step>> list;
};

// 140 lines, blocks of 32 in Text1: lines that begin or end with blanks, empty lines,
// punctuation, Japanese, and one line wider than the box.
std::u16string modelText() {
    std::u16string text;
    for (int i = 0; i < 140; ++i) {
        QString line;
        switch (i % 8) {
            case 0:
                line = QStringLiteral("【A】file%1.txt").arg(i, 3, 10, QLatin1Char('0'));
                break;
            case 1:
                line = QStringLiteral("  leading blanks %1.txt").arg(i);
                break;
            case 2:
                line = QStringLiteral("trailing blank %1 ").arg(i);
                break;
            case 3:
                line = QString::fromUtf16(u"写真　2024年（%1）.jpg").arg(i);
                break;
            case 4:
                line = QStringLiteral("a.b-c_d (%1).tar.gz").arg(i);
                break;
            default:
                line = QStringLiteral("word%1 word word.txt").arg(i);
                break;
        }
        if (i == 50 || i == 51 || i == 95) {
            line.clear();
        }
        if (i == 70) {
            line = QStringLiteral("wide ").repeated(60);
        }
        text += line.toStdU16String() + u"\r\n";
    }
    return text;
}

// Where a line and column show in a box: the middle of the cursor there, the box scrolled
// first (through its scroll bar, as the user would) where the line is not in view.
QPoint pointOf(QPlainTextEdit* box, int line, int column) {
    // Line numbers are those of the text: count line ends from the start.
    const QString text = box->document()->toRawText();
    int position = 0;
    for (int seen = 0; seen < line; ++position) {
        const QChar c = text.at(position);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            ++seen;
        }
    }
    QTextCursor cursor(box->document());
    cursor.setPosition(position + column);
    const QRect lineRect = box->cursorRect(cursor);
    if (!box->viewport()->rect().contains(lineRect)) {
        box->verticalScrollBar()->setValue(std::max(0, line - 4));
    }
    return box->cursorRect(cursor).center();
}

Step key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    return [=](QPlainTextEdit* box) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(box, k, modifiers);
        }
    };
}

Step type(const char* text) {
    return [=](QPlainTextEdit* box) { QTest::keyClicks(box, text); };
}

Step click(int line, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [=](QPlainTextEdit* box) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers, pointOf(box, line, column));
    };
}

Step clickPastLineEnd(int line) {
    return [=](QPlainTextEdit* box) {
        const QPoint end = pointOf(box, line, 0);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          QPoint(box->viewport()->width() - 4, end.y()));
    };
}

Step doubleClick(int line, int column) {
    return [=](QPlainTextEdit* box) {
        const QPoint point = pointOf(box, line, column);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, point);
    };
}

Step tripleClick(int line, int column) {
    return [=](QPlainTextEdit* box) {
        const QPoint point = pointOf(box, line, column);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, point);
    };
}

// A triple click whose last press is held and dragged to another line, then released.
Step tripleClickAndDrag(int line, int toLine) {
    return [=](QPlainTextEdit* box) {
        const QPoint point = pointOf(box, line, 2);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, point);
        const QPoint to = pointOf(box, toLine, 3);
        QTest::mouseMove(box->viewport(), QPoint(point.x(), (point.y() + to.y()) / 2));
        QTest::mouseMove(box->viewport(), to);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, to);
    };
}

Step wheel(int notches) {
    return [=](QPlainTextEdit* box) {
        const QPointF center = QRectF(box->viewport()->rect()).center();
        QWheelEvent event(center, box->viewport()->mapToGlobal(center), QPoint(),
                          QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &event);
    };
}

QString lines(const QPlainTextEdit* box) {
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// Places the lines of a box as Text1 places its own, in slots of its line pitch.
void placeLinesAsIn(const MultiLineTextEdit* text1, QPlainTextEdit* box) {
    QTextDocument* document = box->document();
    auto* layout = new minamori::PackedBlockLayout(document);
    layout->setProperty("cursorWidth", document->documentLayout()->property("cursorWidth"));
    document->setDocumentLayout(layout);
    layout->setPaintDevice(box->viewport());
    layout->setLineSlots(static_cast<const minamori::PackedLinesEdit*>(text1)->linePitch(),
                         static_cast<int>(document->documentMargin()));
}

// Text1 in a fresh window, and beside it a box as Qt builds it: same kind, font, size, scroll
// bars and text, one block per line, its lines placed in slots as Text1's are.
struct BoxPair {
    explicit BoxPair(FormTestBed& bed, const std::u16string& text = modelText())
        : session(bed), text1(session.widget<MultiLineTextEdit>("Text1")) {
        reference = new QPlainTextEdit(session.window.get());
        reference->setGeometry(text1->geometry());
        reference->setFont(text1->font());
        placeLinesAsIn(text1, reference);
        reference->setLineWrapMode(QPlainTextEdit::NoWrap);
        reference->setVerticalScrollBarPolicy(text1->verticalScrollBarPolicy());
        reference->setHorizontalScrollBarPolicy(text1->horizontalScrollBarPolicy());
        reference->setTabChangesFocus(true);
        reference->setReadOnly(text1->isReadOnly());
        reference->setTextInteractionFlags(text1->textInteractionFlags());
        reference->show();
        reference->lower();
        session.form.Text1.setText(text);
        reference->setPlainText(minamori::multiLineWidgetText(text));
    }

    // The step on each box in turn, the box holding the focus as it would for the user, and
    // losing it afterwards, so that both have gone through the same focus changes and
    // neither draws its blinking cursor.
    void apply(const Step& step) {
        for (QPlainTextEdit* box : {reference, static_cast<QPlainTextEdit*>(text1)}) {
            box->setFocus();
            step(box);
            session.widget<QWidget>("Command1")->setFocus();
        }
    }

    WindowSession session;
    MultiLineTextEdit* text1;
    QPlainTextEdit* reference = nullptr;
};

// Whether a box shows what the reference shows: the same pixels, but for the faint edges of
// antialiasing.
bool looksTheSame(const QImage& box, const QImage& reference) {
    if (box.size() != reference.size()) {
        return false;
    }
    const auto close = [](QRgb a, QRgb b) {
        constexpr int kTolerance = 24;
        return std::abs(qRed(a) - qRed(b)) <= kTolerance &&
               std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
    };
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (!close(box.pixel(x, y), reference.pixel(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Both boxes after the same steps: equal in everything the user can see or use.
void compareBoxes(QPlainTextEdit* reference, QPlainTextEdit* box, const QString& step) {
    const QString state =
        QStringLiteral(" [box %1/%2 v%3/%4 h%5/%6, reference %7/%8 v%9/%10 h%11/%12] marks %13")
            .arg(box->textCursor().position())
            .arg(box->textCursor().anchor())
            .arg(box->verticalScrollBar()->value())
            .arg(box->verticalScrollBar()->maximum())
            .arg(box->horizontalScrollBar()->value())
            .arg(box->horizontalScrollBar()->maximum())
            .arg(reference->textCursor().position())
            .arg(reference->textCursor().anchor())
            .arg(reference->verticalScrollBar()->value())
            .arg(reference->verticalScrollBar()->maximum())
            .arg(reference->horizontalScrollBar()->value())
            .arg(reference->horizontalScrollBar()->maximum())
            .arg(box->extraSelections().size());
    const auto where = [&](const char* what) {
        return qPrintable(QStringLiteral("%1 after: %2").arg(QLatin1String(what), step) + state);
    };
    QVERIFY2(lines(box) == lines(reference), where("text"));
    QVERIFY2(box->textCursor().position() == reference->textCursor().position(), where("cursor"));
    QVERIFY2(box->textCursor().anchor() == reference->textCursor().anchor(), where("anchor"));
    QVERIFY2(box->verticalScrollBar()->value() == reference->verticalScrollBar()->value(),
             where("vertical scroll position"));
    QVERIFY2(box->verticalScrollBar()->maximum() == reference->verticalScrollBar()->maximum(),
             where("vertical scroll range"));
    QVERIFY2(box->horizontalScrollBar()->value() == reference->horizontalScrollBar()->value(),
             where("horizontal scroll position"));
    QVERIFY2(box->document()->isUndoAvailable() == reference->document()->isUndoAvailable(),
             where("undo"));
    QVERIFY2(
        looksTheSame(box->viewport()->grab().toImage(), reference->viewport()->grab().toImage()),
        where("pixels"));
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

// Each row runs on Text1 as the window has it (read-only), and on both boxes made editable:
// the packed box keeps its editing for a box that takes typing.
void WindowTextBoxTest::text1BehavesAsABoxOfOneBlockPerLine_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("editable");
    const auto row = [](const char* name, std::vector<std::pair<QString, Step>> list) {
        QTest::newRow(name) << Steps{list} << false;
        QTest::addRow("%s, editable", name) << Steps{std::move(list)} << true;
    };
    row("arrows across block edges", {{"click 30:3", click(30, 3)},
                                      {"Down x5", key(Qt::Key_Down, {}, 5)},
                                      {"Up x2", key(Qt::Key_Up, {}, 2)},
                                      {"End", key(Qt::Key_End)},
                                      {"Right", key(Qt::Key_Right)},
                                      {"Left x2", key(Qt::Key_Left, {}, 2)},
                                      {"Shift+Down x4", key(Qt::Key_Down, Qt::ShiftModifier, 4)},
                                      {"Shift+Home", key(Qt::Key_Home, Qt::ShiftModifier)}});
    row("pages and the ends of the text",
        {{"PageDown x3", key(Qt::Key_PageDown, {}, 3)},
         {"PageUp", key(Qt::Key_PageUp)},
         {"Shift+PageDown x2", key(Qt::Key_PageDown, Qt::ShiftModifier, 2)},
         {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier)},
         {"Up", key(Qt::Key_Up)},
         {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier)},
         {"Ctrl+Shift+End", key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier)}});
    row("words across line ends, blank lines and leading blanks",
        {{"click 31:5", click(31, 5)},
         {"Ctrl+Right x6", key(Qt::Key_Right, Qt::ControlModifier, 6)},
         {"Ctrl+Left x9", key(Qt::Key_Left, Qt::ControlModifier, 9)},
         {"click 49:2", click(49, 2)},
         {"Ctrl+Right x5", key(Qt::Key_Right, Qt::ControlModifier, 5)},
         {"Ctrl+Shift+Left x4", key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 4)},
         {"Ctrl+Shift+Right x3", key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 3)}});
    row("Backspace and Delete join lines, undo and redo",
        {{"click 32:0", click(32, 0)},
         {"Backspace", key(Qt::Key_Backspace)},
         {"click 40:2", click(40, 2)},
         {"Backspace x4", key(Qt::Key_Backspace, {}, 4)},
         {"End", key(Qt::Key_End)},
         {"Delete x3", key(Qt::Key_Delete, {}, 3)},
         {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
         {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
         {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
         {"Ctrl+Shift+Z", key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)},
         {"Ctrl+Z x4", key(Qt::Key_Z, Qt::ControlModifier, 4)}});
    row("word deletions at line ends",
        {{"click 33:0", click(33, 0)},
         {"Ctrl+Backspace", key(Qt::Key_Backspace, Qt::ControlModifier)},
         {"Ctrl+Backspace", key(Qt::Key_Backspace, Qt::ControlModifier)},
         {"click 52:0", click(52, 0)},
         {"Ctrl+Backspace x2", key(Qt::Key_Backspace, Qt::ControlModifier, 2)},
         {"End", key(Qt::Key_End)},
         {"Ctrl+Delete x2", key(Qt::Key_Delete, Qt::ControlModifier, 2)},
         {"Ctrl+Z x3", key(Qt::Key_Z, Qt::ControlModifier, 3)}});
    row("typing, Return and Shift+Return",
        {{"click 63:4", click(63, 4)},
         {"type", type("ab c")},
         {"Return", key(Qt::Key_Return)},
         {"type", type("d")},
         {"Shift+Return", key(Qt::Key_Return, Qt::ShiftModifier)},
         {"type", type("e")},
         {"Down x3", key(Qt::Key_Down, {}, 3)},
         {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
         {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
         {"Ctrl+Y", key(Qt::Key_Y, Qt::ControlModifier)},
         {"Return x2", key(Qt::Key_Return, {}, 2)},
         {"Backspace x3", key(Qt::Key_Backspace, {}, 3)}});
    row("clicks, double clicks and selections by mouse",
        {{"click 10:4", click(10, 4)},
         {"double click 10:4", doubleClick(10, 4)},
         {"Shift+click 12:2", click(12, 2, Qt::ShiftModifier)},
         {"double click on a blank line", doubleClick(50, 0)},
         {"click past the end of 45", clickPastLineEnd(45)},
         {"double click past the end of 46", doubleClick(46, 0)}});
    row("triple clicks, Shift+click and drag after them",
        {{"triple click 31", tripleClick(31, 2)},
         {"Shift+click 36:1", click(36, 1, Qt::ShiftModifier)},
         {"Shift+click 28:1", click(28, 1, Qt::ShiftModifier)},
         {"triple click 32", tripleClick(32, 0)},
         {"triple click a blank line", tripleClick(51, 0)},
         {"triple click and drag 60 to 66", tripleClickAndDrag(60, 66)},
         {"triple click and drag 66 to 58", tripleClickAndDrag(66, 58)},
         {"Backspace", key(Qt::Key_Backspace)},
         {"click 62:1", click(62, 1)},
         {"Shift+click 64:1", click(64, 1, Qt::ShiftModifier)}});
    row("scrolling by wheel and sideways", {{"wheel down 5", wheel(5)},
                                            {"wheel up 2", wheel(-2)},
                                            {"click 70:3", click(70, 3)},
                                            {"End", key(Qt::Key_End)},
                                            {"Home", key(Qt::Key_Home)},
                                            {"Down", key(Qt::Key_Down)}});
    row("select all, delete and undo", {{"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier)},
                                        {"Delete", key(Qt::Key_Delete)},
                                        {"type", type("x")},
                                        {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)},
                                        {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier)}});
}

void WindowTextBoxTest::text1BehavesAsABoxOfOneBlockPerLine() {
    QFETCH(Steps, steps);
    QFETCH(bool, editable);
    FormTestBed bed;
    BoxPair boxes(bed);
    if (editable) {
        for (QPlainTextEdit* box : {boxes.reference, static_cast<QPlainTextEdit*>(boxes.text1)}) {
            box->setReadOnly(false);
            box->setTextInteractionFlags(Qt::TextEditorInteraction);
        }
    }
    QVERIFY(boxes.text1->blockCount() < boxes.reference->blockCount() / 16);  // packed
    compareBoxes(boxes.reference, boxes.text1, QStringLiteral("filling"));
    QString done;
    for (const auto& [name, step] : steps.list) {
        done += (done.isEmpty() ? QString() : QStringLiteral(", ")) + name;
        boxes.apply(step);
        compareBoxes(boxes.reference, boxes.text1, done);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void WindowTextBoxTest::tripleClickSelectsOneLine() {
    FormTestBed bed;
    BoxPair boxes(bed);
    for (const int line : {0, 31, 32, 33, 139}) {
        key(Qt::Key_Home, Qt::ControlModifier)(boxes.text1);
        tripleClick(line, 4)(boxes.text1);
        QString selected = boxes.text1->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        QCOMPARE(selected, lines(boxes.reference).split(u'\n').at(line) + u'\n');
    }
}

// Text1 only shows the provisional names: keys that would edit change nothing, in the box or
// in the model, while selecting and copying by keys work.
void WindowTextBoxTest::text1TakesNoTypingButSelectsAndCopies() {
    FormTestBed bed;
    BoxPair boxes(bed);
    const std::u16string before = boxes.session.form.Text1.text();
    QApplication::setActiveWindow(boxes.session.window.get());
    QVERIFY(QTest::qWaitForWindowActive(boxes.session.window.get()));
    boxes.text1->setFocus();
    QTRY_VERIFY(boxes.text1->hasFocus());
    QVERIFY(boxes.text1->isReadOnly());
    QTest::keyClicks(boxes.text1, QStringLiteral("typed"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete}) {
        QTest::keyClick(boxes.text1, key);
    }
    minamori::testing::typeText(boxes.text1, QStringLiteral("入力"));
    QTest::keyClick(boxes.text1, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(boxes.session.form.Text1.text() == before);
    QVERIFY(boxes.text1->text() == lines(boxes.reference));

    QTest::keyClick(boxes.text1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(boxes.text1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(boxes.text1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), lines(boxes.reference).split(u'\n').at(0) + u'\n');
}

// Ctrl+K is bound on X11 desktops only, not on the offscreen platform of the tests: the box's
// own action is held against what Qt does in a block of its own.
void WindowTextBoxTest::ctrlKDeletesToTheEndOfTheLine() {
    FormTestBed bed;
    BoxPair boxes(bed);
    const auto deleteToEndOfBlock = [](QPlainTextEdit* box) {
        QTextCursor cursor = box->textCursor();
        const QTextBlock block = cursor.block();
        if (cursor.position() == block.position() + block.length() - 2) {
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        } else {
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
    };
    const struct {
        const char* name;
        Step place;
    } kCases[] = {
        {"middle of a line", click(31, 3)},
        {"start of a line", click(33, 0)},
        {"before the last character",
         [](QPlainTextEdit* box) {
             click(34, 0)(box);
             key(Qt::Key_End)(box);
             key(Qt::Key_Left)(box);
         }},
        {"end of a line",
         [](QPlainTextEdit* box) {
             click(35, 0)(box);
             key(Qt::Key_End)(box);
         }},
        {"with a selection",
         [](QPlainTextEdit* box) {
             click(36, 8)(box);
             key(Qt::Key_Left, Qt::ShiftModifier, 3)(box);
         }},
        {"blank line", click(50, 0)},
    };
    for (const auto& c : kCases) {
        boxes.apply(c.place);
        boxes.apply([&](QPlainTextEdit* box) {
            if (box == boxes.reference) {
                deleteToEndOfBlock(box);
            } else {
                boxes.text1->deleteToEndOfLine();
            }
        });
        compareBoxes(boxes.reference, boxes.text1, QString::fromLatin1(c.name));
    }
}

// After a change of font or size the scroll range is that of a box filled afresh with the
// same font, size and placing of lines (Qt's own box keeps the range of the old font until it is
// next adjusted), and the line at the top of the view is the one the scroll bar names.
void WindowTextBoxTest::scrollRangeStaysRightAfterAFontOrSizeChange() {
    FormTestBed bed;
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
        text += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    }
    BoxPair boxes(bed, text);
    MultiLineTextEdit* text1 = boxes.text1;
    const auto fontScaled = [](double factor) {
        return [factor](QPlainTextEdit* box) {
            QFont font = box->font();
            font.setPointSizeF(font.pointSizeF() * factor);
            box->setFont(font);
        };
    };
    const auto resized = [](int dx, int dy) {
        return
            [dx, dy](QPlainTextEdit* box) { box->resize(box->width() + dx, box->height() + dy); };
    };
    const auto scrolledTo = [](int line) {
        return [line](QPlainTextEdit* box) {
            QScrollBar* bar = box->verticalScrollBar();
            bar->setValue(line < 0 ? bar->maximum() : line);
        };
    };
    const struct {
        const char* name;
        Step change;
    } kChanges[] = {
        {"scrolled to line 1500", scrolledTo(1500)},
        {"larger font", fontScaled(2)},
        {"narrower", resized(-60, 0)},
        {"lower", resized(0, -40)},
        {"smaller font", fontScaled(1.0 / 3)},
        {"scrolled to the end", scrolledTo(-1)},
        {"larger again", resized(100, 40)},
        {"scrolled to line 1234", scrolledTo(1234)},
    };
    for (const auto& change : kChanges) {
        change.change(text1);
        QPlainTextEdit fresh;
        fresh.setFont(text1->font());
        placeLinesAsIn(text1, &fresh);
        fresh.resize(text1->size());
        fresh.setLineWrapMode(QPlainTextEdit::NoWrap);
        fresh.setVerticalScrollBarPolicy(text1->verticalScrollBarPolicy());
        fresh.setHorizontalScrollBarPolicy(text1->horizontalScrollBarPolicy());
        fresh.setPlainText(minamori::multiLineWidgetText(text));
        fresh.show();
        QCOMPARE(text1->document()->lineCount(), 3001);
        QVERIFY2(text1->verticalScrollBar()->maximum() == fresh.verticalScrollBar()->maximum(),
                 change.name);
        const int top = text1->verticalScrollBar()->value();
        const int atTop = text1->cursorForPosition(QPoint(2, 2)).position();
        const int start = text1->lineStart(atTop);
        const QString topLine =
            text1->document()->toRawText().mid(start, text1->lineEnd(atTop) - start);
        QVERIFY2(topLine == QStringLiteral("line %1").arg(top),
                 qPrintable(QStringLiteral("%1: top %2 shows %3")
                                .arg(QLatin1String(change.name))
                                .arg(top)
                                .arg(topLine)));
    }
}

void WindowTextBoxTest::copyAndTheModelNeverHoldALineSeparator() {
    FormTestBed bed;
    BoxPair boxes(bed);
    MultiLineTextEdit* text1 = boxes.text1;
    click(30, 2)(text1);
    key(Qt::Key_Down, Qt::ShiftModifier, 5)(text1);
    click(30, 2)(boxes.reference);
    key(Qt::Key_Down, Qt::ShiftModifier, 5)(boxes.reference);

    text1->copy();
    const QString copied = QApplication::clipboard()->text();
    boxes.reference->copy();
    QCOMPARE(copied, QApplication::clipboard()->text());
    QCOMPARE(copied.count(u'\n'), 5);
    QVERIFY(!copied.contains(QChar::LineSeparator));
    const QMimeData* rich = QApplication::clipboard()->mimeData();
    QVERIFY(rich->hasHtml());

    // Edits of every kind reach the model with CR LF, never with a line separator.
    text1->setFocus();
    key(Qt::Key_Return, Qt::ShiftModifier)(text1);
    type("x")(text1);
    key(Qt::Key_Return)(text1);
    key(Qt::Key_V, Qt::ControlModifier)(text1);
    const std::u16string& model = boxes.session.form.Text1.text();
    QCOMPARE(model.find(u'\u2028'), std::u16string::npos);
    QCOMPARE(model.find(u'\u2029'), std::u16string::npos);
    QCOMPARE(std::count(model.begin(), model.end(), u'\n'),
             static_cast<std::ptrdiff_t>(lines(text1).count(u'\n')));
    QVERIFY(model.starts_with(modelText().substr(0, 200)));
}

void WindowTextBoxTest::text1ComesBackExactlyAfterAnEditUndone() {
    FormTestBed bed;
    // A lone CR and a lone LF show as line ends, and come back as they were.
    const std::u16string text = modelText() + u"lone\rcr\nlf\r\n";
    BoxPair boxes(bed, text);
    // Text1 takes no typing; the packed box's own editing, which the class keeps, is tried on
    // it made editable.
    boxes.text1->setReadOnly(false);
    int changes = 0;
    boxes.session.form.Text1.changed.connect([&] { ++changes; });
    click(40, 3)(boxes.text1);
    type("xy")(boxes.text1);
    key(Qt::Key_Return)(boxes.text1);
    QVERIFY(boxes.session.form.Text1.text() != text);
    key(Qt::Key_Z, Qt::ControlModifier, 2)(boxes.text1);
    QVERIFY(boxes.session.form.Text1.text() == text);
    QVERIFY(changes >= 2);
}

// A name longer than a block may hold (a long replacement can make one) takes a block of its
// own, whole: Text1 does not wrap, so laying it out costs no more than its length.
void WindowTextBoxTest::aNameLongerThanABlockStaysOneLineOfItsOwn() {
    FormTestBed bed;
    const std::u16string longName(2'500, u'x');
    BoxPair boxes(bed, modelText() + longName + u".txt\r\nafter.txt");
    const QTextBlock longBlock =
        boxes.text1->document()->findBlockByLineNumber(140);  // the line after modelText
    QCOMPARE(longBlock.text(), QString::fromStdU16String(longName) + QStringLiteral(".txt"));
    QCOMPARE(longBlock.next().text(), QStringLiteral("after.txt"));
    compareBoxes(boxes.reference, boxes.text1, QStringLiteral("filling"));
    boxes.apply(click(139, 0));
    boxes.apply(key(Qt::Key_Down));
    boxes.apply(key(Qt::Key_End));
    compareBoxes(boxes.reference, boxes.text1, QStringLiteral("End of the long line"));
    boxes.apply(key(Qt::Key_Down));
    boxes.apply(key(Qt::Key_Left, Qt::ShiftModifier, 3));
    compareBoxes(boxes.reference, boxes.text1, QStringLiteral("the line after it"));
    QCOMPARE(boxes.text1->text(), lines(boxes.reference));
}

namespace {

// A list file whose third line is one line of 48,000 characters without blanks (ASCII and
// "あ", 0x82 0xA0 in CP932: 60,000 bytes, near the longest line a list file may hold), then a
// short line.
struct LongLineList {
    LongLineList() {
        for (int i = 0; i < 12'000; ++i) {
            bytes += "abc\x82\xa0";
            line += u"abcあ";
        }
        bytes = "t\r\n\r\n" + bytes + "\r\nshort\r\n";
        pattern = line + u"\r\nshort\r\n";
    }
    std::string bytes;
    std::u16string line;
    std::u16string pattern;  // Text2's text
};

int longestBlock(const QPlainTextEdit* box) {
    int longest = 0;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

// Text2 holding text as a handler set it, the list counting as not edited.
MultiLineTextEdit* text2Holding(WindowSession& session, const std::u16string& text) {
    session.form.Text2.setText(text);
    session.form.PatternSnapshot = text;
    auto* text2 = session.widget<MultiLineTextEdit>("Text2");
    text2->setFocus();
    return text2;
}

void placeCursor(QPlainTextEdit* box, int position) {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(position);
    box->setTextCursor(cursor);
}

}  // namespace

// A line of 48,000 characters reaches Text2 in blocks of at most 2,000, so that Qt lays out
// and draws only the few in view; the list file is written back byte for byte, and an edit
// undone by hand leaves the list not edited.
void WindowTextBoxTest::longListLineLoadsIntoBoundedBlocksAndRoundTrips() {
    FormTestBed bed;
    const LongLineList list;
    bed.baseDir.createFile("sakujo01.txt", list.bytes);
    WindowSession session(bed);
    auto* text2 = session.widget<MultiLineTextEdit>("Text2");

    QVERIFY(session.form.Text2.text() == list.pattern);
    QCOMPARE(text2->text(), minamori::multiLineWidgetText(list.pattern));
    QVERIFY(longestBlock(text2) <= 2000);
    QVERIFY(text2->blockCount() >= 24);
    QVERIFY(!session.form.listIsEdited());

    text2->setFocus();
    placeCursor(text2, 30'001);  // inside the line, after several soft breaks
    QTest::keyClick(text2, Qt::Key_X);
    QVERIFY(session.form.listIsEdited());
    QTest::keyClick(text2, Qt::Key_Backspace);
    QVERIFY(!session.form.listIsEdited());
    QVERIFY(session.form.Text2.text() == list.pattern);

    // Saved, the list file holds the line byte for byte (and the empty line that a save writes
    // after the pattern text); loaded again, the line is the same.
    session.click("Command3");
    const std::string saved = list.bytes + "\r\n";
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), saved);
    QVERIFY(session.form.Text2.text() == list.pattern);
    session.click("Command6");
    session.click("Command5");
    QCOMPARE(bed.baseDir.readFile("sakujo01.txt"), saved);
    QVERIFY(session.form.Text2.text() == list.pattern);
    QCOMPARE(text2->text(), minamori::multiLineWidgetText(list.pattern));
}

// Editing a line that the box holds in several blocks acts on the line's characters as in a
// box of one block per line: nothing of the blocks reaches the model, a soft break never
// becomes a line end, and a line end never a soft break, undo and redo included.
void WindowTextBoxTest::editingALongLineActsOnItsCharacters() {
    FormTestBed bed;
    WindowSession session(bed);
    std::u16string line;
    for (int i = 0; i < 1'000; ++i) {
        line += u"word ";
    }
    const std::u16string text = line + u"\r\nnext\r\n";
    const std::u16string& model = session.form.Text2.text();
    const auto withoutAt = [&](std::size_t at, std::size_t count) {
        return line.substr(0, at) + line.substr(at + count) + u"\r\nnext\r\n";
    };
    const auto brokenAt = [&](std::size_t at) {
        return line.substr(0, at) + u"\r\n" + line.substr(at) + u"\r\nnext\r\n";
    };
    auto* text2 = text2Holding(session, text);
    QVERIFY(text2->blockCount() >= 4);
    const int secondBlock = text2->document()->findBlockByNumber(1).position();
    const int cut = secondBlock - 1;  // where the line is cut: the characters before it
    QCOMPARE(text2->text().left(cut), QString::fromStdU16String(line.substr(0, cut)));

    const struct {
        const char* name;
        int position;
        std::function<void()> keys;
        std::u16string after;
    } kEdits[] = {
        {"Backspace after a soft break", secondBlock,
         [&] { QTest::keyClick(text2, Qt::Key_Backspace); }, withoutAt(cut - 1, 1)},
        {"Delete before a soft break", cut, [&] { QTest::keyClick(text2, Qt::Key_Delete); },
         withoutAt(cut, 1)},
        {"Return after a soft break", secondBlock, [&] { QTest::keyClick(text2, Qt::Key_Return); },
         brokenAt(cut)},
        {"Return before a soft break", cut, [&] { QTest::keyClick(text2, Qt::Key_Return); },
         brokenAt(cut)},
        {"Return inside a later block", secondBlock + 7,
         [&] { QTest::keyClick(text2, Qt::Key_Return); }, brokenAt(cut + 7)},
        {"Right across a soft break, then typing", cut,
         [&] {
             QTest::keyClick(text2, Qt::Key_Right);
             QTest::keyClicks(text2, "Z");
         },
         line.substr(0, cut + 1) + u"Z" + line.substr(cut + 1) + u"\r\nnext\r\n"},
        {"Left across a soft break, then typing", secondBlock,
         [&] {
             QTest::keyClick(text2, Qt::Key_Left);
             QTest::keyClicks(text2, "Z");
         },
         line.substr(0, cut - 1) + u"Z" + line.substr(cut - 1) + u"\r\nnext\r\n"},
        {"Shift+Right across a soft break, then typing over", cut - 1,
         [&] {
             QTest::keyClick(text2, Qt::Key_Right, Qt::ShiftModifier, 1);
             QTest::keyClick(text2, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClicks(text2, "Z");
         },
         line.substr(0, cut - 1) + u"Z" + line.substr(cut + 1) + u"\r\nnext\r\n"},
        {"paste of two lines after a soft break", secondBlock,
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("A\nB"));
             QTest::keyClick(text2, Qt::Key_V, Qt::ControlModifier);
         },
         line.substr(0, cut) + u"A\r\nB" + line.substr(cut) + u"\r\nnext\r\n"},
    };
    for (const auto& edit : kEdits) {
        placeCursor(text2, edit.position);
        edit.keys();
        QVERIFY2(model == edit.after, edit.name);
        QTest::keyClick(text2, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(model == text, edit.name);
        QVERIFY2(!session.form.listIsEdited(), edit.name);
        QTest::keyClick(text2, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY2(model == edit.after, edit.name);
        QTest::keyClick(text2, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(model == text, edit.name);
        QCOMPARE(text2->text(), minamori::multiLineWidgetText(text));
    }

    // Deleted from the start of the text into a later block of a line cut into blocks, the
    // first block takes the format of that block; it still goes on no line before it, and
    // the soft breaks after it stay soft.
    {
        const std::u16string before = u"first\r\n\r\n";
        text2Holding(session, before + text);
        const int start = text2->document()->findBlockByNumber(3).position() + 5;
        QTextCursor selection = text2->textCursor();
        selection.setPosition(start);
        selection.setPosition(0, QTextCursor::KeepAnchor);
        text2->setTextCursor(selection);
        QTest::keyClick(text2, Qt::Key_Backspace);
        QVERIFY(model == line.substr(cut + 5) + u"\r\nnext\r\n");
        QCOMPARE(text2->text(), minamori::multiLineWidgetText(model));
        QTest::keyClick(text2, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(model == before + text);
        text2Holding(session, text);
    }

    // A word deletion at a soft break deletes the word before it, or after it.
    placeCursor(text2, secondBlock);
    QTest::keyClick(text2, Qt::Key_Backspace, Qt::ControlModifier);
    const std::size_t wordStart = line.rfind(u' ', cut - 2) + 1;
    QVERIFY(model == withoutAt(wordStart, cut - wordStart));
    QTest::keyClick(text2, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(model == text);

    // A triple click selects the whole line; a copy of it holds no line end but its own.
    const QPoint inSecondBlock = text2->cursorRect(text2->textCursor()).center();
    QTest::mouseClick(text2->viewport(), Qt::LeftButton, {}, inSecondBlock);
    QTest::mouseDClick(text2->viewport(), Qt::LeftButton, {}, inSecondBlock);
    QTest::mouseClick(text2->viewport(), Qt::LeftButton, {}, inSecondBlock);
    QCOMPARE(text2->textCursor().selectionStart(), 0);
    text2->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdU16String(line) + u'\n');
    QVERIFY(!session.form.listIsEdited());
}

// Where the box cuts a long line, each block still starts with a whole character: not with the
// second half of a surrogate pair, nor with a mark that belongs to the character before it.
void WindowTextBoxTest::aLongLineIsNeverCutInsideACharacter() {
    FormTestBed bed;
    WindowSession session(bed);
    const struct {
        const char* name;
        std::u16string unit;
    } kLines[] = {
        {"surrogate pairs", u"\U0001F600"},
        {"base and combining mark", u"e\u0301"},
        {"base and two marks, odd length", u"a\u0308\u0301"},
        {"odd start", u"x\U0001F600"},
    };
    for (const auto& line : kLines) {
        std::u16string text;
        while (text.size() < 7'000) {
            text += line.unit;
        }
        text += u"\r\n";
        auto* text2 = text2Holding(session, text);
        QVERIFY2(text2->blockCount() >= 4, line.name);
        for (QTextBlock block = text2->document()->firstBlock(); block.isValid();
             block = block.next()) {
            const QString blockText = block.text();
            if (blockText.isEmpty()) {
                continue;
            }
            QVERIFY2(!blockText.front().isLowSurrogate() && !blockText.front().isMark(), line.name);
            QVERIFY2(blockText.size() <= 2000, line.name);
        }
        QVERIFY2(text2->text() == minamori::multiLineWidgetText(text), line.name);
    }
}

namespace {

// What the model of a box holds after the user's edits when it is worked out from the box's
// whole text: the model's own text where the box shows that again, else the box's text with
// CR LF between lines.
std::u16string wholeConversion(const MultiLineTextEdit* box, const std::u16string& given) {
    const QString text = box->text();
    return text == minamori::multiLineWidgetText(given) ? given
                                                        : minamori::multiLineFromWidget(text);
}

// Random edits as the user makes them, each named for the messages.
class RandomEditor {
public:
    // returnReport: the longest part of the text that Return may report changed (Return in a
    // line cut into blocks takes the rest of its block onto the new line).
    RandomEditor(MultiLineTextEdit* box, unsigned seed, int returnReport)
        : box_(box), random_(seed), returnReport_(returnReport) {}

    // One edit. Returns the longest report that the edit may give when it is one keystroke at
    // a cursor without a selection, else -1.
    int edit(QString& name) {
        const int length = box_->document()->characterCount() - 1;
        QTextCursor cursor = box_->textCursor();
        switch (pick(12)) {
            case 0:
                cursor.setPosition(pick(length + 1));
                box_->setTextCursor(cursor);
                name = QStringLiteral("cursor to %1").arg(cursor.position());
                return -1;
            case 1: {
                // A selection, often across block edges and now and then of most of the text.
                const int anchor = pick(length + 1);
                const int reach = pick(4) == 0 ? length : 400;
                const int position = std::clamp(anchor + pick(2 * reach + 1) - reach, 0, length);
                cursor.setPosition(anchor);
                cursor.setPosition(position, QTextCursor::KeepAnchor);
                box_->setTextCursor(cursor);
                name = QStringLiteral("select %1-%2").arg(anchor).arg(position);
                return -1;
            }
            case 2: {
                static const char* const kTyped[] = {"x", "ab c", " "};
                const bool one = !cursor.hasSelection() && pick(2) == 0;
                const char* typed = one ? "x" : kTyped[pick(3)];
                QTest::keyClicks(box_, typed);
                name = QStringLiteral("type \"%1\"").arg(QLatin1String(typed));
                return one ? kKeystrokeReport : -1;
            }
            case 3:
                minamori::testing::typeText(box_, QString::fromUtf16(u"写真（"));
                box_->setFocus();
                name = QStringLiteral("type Japanese");
                return -1;
            case 4: {
                const bool shift = pick(3) == 0;
                QTest::keyClick(box_, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
                name = shift ? QStringLiteral("Shift+Return") : QStringLiteral("Return");
                return cursor.hasSelection() ? -1 : returnReport_;
            }
            case 5:
            case 6: {
                const bool forward = pick(2) == 0;
                const bool word = pick(4) == 0;
                QTest::keyClick(box_, forward ? Qt::Key_Delete : Qt::Key_Backspace,
                                word ? Qt::ControlModifier : Qt::NoModifier);
                name = QStringLiteral("%1%2").arg(
                    word ? QStringLiteral("Ctrl+") : QString(),
                    forward ? QStringLiteral("Delete") : QStringLiteral("Backspace"));
                return !word && !cursor.hasSelection() ? kKeystrokeReport : -1;
            }
            case 7: {
                static const char16_t* const kPasted[] = {u"A\nB", u"one\ntwo\nthree\n", u"\n",
                                                          u"x\r\ny", u"tab\there\u2028sep"};
                const char16_t* pasted = kPasted[pick(5)];
                QApplication::clipboard()->setText(QString::fromUtf16(pasted));
                QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
                name = QStringLiteral("paste \"%1\"").arg(QString::fromUtf16(pasted));
                return -1;
            }
            case 8:
                QTest::keyClick(box_, Qt::Key_X, Qt::ControlModifier);
                name = QStringLiteral("cut");
                return -1;
            case 9: {
                const int times = 1 + pick(3);
                QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
                for (int i = 1; i < times; ++i) {
                    QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
                }
                name = QStringLiteral("Ctrl+Z x%1").arg(times);
                return -1;
            }
            case 10:
                QTest::keyClick(box_, Qt::Key_Y, Qt::ControlModifier);
                name = QStringLiteral("Ctrl+Y");
                return -1;
            default:
                box_->deleteToEndOfLine();
                name = QStringLiteral("Ctrl+K");
                return -1;
        }
    }

    // Every edit undone.
    void undoAll() {
        while (box_->document()->isUndoAvailable()) {
            QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
        }
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    // A character typed or deleted, with a soft break on either side of it.
    static constexpr int kKeystrokeReport = 3;

    MultiLineTextEdit* box_;
    std::mt19937 random_;
    int returnReport_;
};

std::u16string longLineText() {
    std::u16string line;
    for (int i = 0; i < 900; ++i) {
        line += u"wordあ ";
    }
    return u"first\r\n" + line + u"\r\nshort\r\n\r\n" + line.substr(0, 2500) + u"\r\nlast";
}

}  // namespace

void WindowTextBoxTest::randomEditsReachTheModelAsTheWholeTextWould_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("seed");
    const auto row = [](const char* name, const char* box, const std::u16string& text,
                        unsigned seed) {
        QTest::newRow(name) << QString::fromLatin1(box) << QString::fromStdU16String(text) << seed;
    };
    // Characters that a text box might take for something else: controls, a tab, the object
    // replacement character, a byte order mark, a lone surrogate, a non-breaking space.
    const std::u16string unusual = u"\u0001\t\u000b\u000c\uFFFC\uFEFF\xD800 \u00A0end\r\n";
    row("Text1, names in packed blocks", "Text1", modelText(), 1);
    row("Text1, names in packed blocks, another run", "Text1", modelText(), 2);
    row("Text1, unusual characters", "Text1", unusual + modelText() + unusual, 3);
    row("Text1, a lone CR and a lone LF", "Text1", modelText() + u"lone\rcr\nlf\r\n", 4);
    row("Text1, empty", "Text1", u"", 5);
    row("Text2, long lines in several blocks", "Text2", longLineText(), 6);
    row("Text2, long lines and a lone CR", "Text2", u"lone\rcr\r\n" + longLineText(), 7);
}

// Random edits of every kind: after each, the model holds exactly what working it out from the
// box's whole text gives (so the list editor sees no edit when the box shows the list's text
// again, and no line separator reaches the model), and the box's report of the edit is its
// change: the text before with the reported part replaced is the text after, and a keystroke
// reports a few characters, not the text around them.
void WindowTextBoxTest::randomEditsReachTheModelAsTheWholeTextWould() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(unsigned, seed);
    FormTestBed bed;
    WindowSession session(bed);
    const std::u16string given = text.toStdU16String();
    const bool text1 = box == QStringLiteral("Text1");
    minamori::TextBox& model = text1 ? session.form.Text1 : session.form.Text2;
    model.setText(given);
    session.form.PatternSnapshot = session.form.Text2.text();
    auto* edited = session.widget<MultiLineTextEdit>(text1 ? "Text1" : "Text2");
    edited->setReadOnly(false);  // Text1 takes no typing: its packed editing, made editable
    edited->setFocus();
    QVERIFY(edited->text() == minamori::multiLineWidgetText(given));

    QString before = edited->text();
    qsizetype reported = 0;  // the longest replacement reported for the current edit
    QString reportFault;
    QObject::connect(edited, &MultiLineTextEdit::edited, edited, [&] {
        const QString after = edited->text();
        const MultiLineTextEdit::Edit& edit = edited->lastEdit();
        const bool fits =
            edit.from >= 0 && edit.kept >= 0 && edit.from + edit.kept <= before.size();
        if (!fits || before.left(edit.from) + edit.replacement + before.right(edit.kept) != after) {
            reportFault = QStringLiteral("edit %1+%2 \"%3\" does not give the text after it")
                              .arg(edit.from)
                              .arg(edit.kept)
                              .arg(edit.replacement);
        }
        reported = std::max(reported, edit.replacement.size());
        before = after;
    });

    // Text2 cuts its long lines into blocks of 2,000 characters.
    RandomEditor editor(edited, seed, text1 ? 3 : 2003);
    QStringList done;
    for (int step = 0; step < 400; ++step) {
        QString name;
        reported = 0;
        const int keystrokeBound = editor.edit(name);
        const qsizetype keystrokeReport = reported;
        if (step % 50 == 49) {
            editor.undoAll();
            name += QStringLiteral(", everything undone");
        }
        done.append(name);
        if (done.size() > 6) {
            done.removeFirst();
        }
        const QByteArray where =
            QStringLiteral("step %1 (%2)").arg(step).arg(done.join(u", ")).toUtf8();
        QVERIFY2(reportFault.isEmpty(), (where + ": " + reportFault.toUtf8()).constData());
        QVERIFY2(model.text() == wholeConversion(edited, given), where.constData());
        QVERIFY2(model.text().find(u'\u2028') == std::u16string::npos, where.constData());
        // A soft break beside the change is taken in with it.
        QVERIFY2(keystrokeBound < 0 || keystrokeReport <= keystrokeBound,
                 (where + " " + QByteArray::number(keystrokeReport)).constData());
        if (step % 50 == 49) {
            QVERIFY2(model.text() == given, where.constData());
            QVERIFY2(!session.form.listIsEdited(), where.constData());
        }
    }
}

MINAMORI_WINDOW_TEST_MAIN(WindowTextBoxTest)
#include "WindowTextBoxTest.moc"
