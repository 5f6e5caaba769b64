#include "window/MultiLineTextEdit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

#include "window/PackedBlockLayout.h"

namespace minamori {
namespace {

// The block format property of a block that goes on the line of the block before it. Its
// value is a number of its own for each soft break: Return and a paste of several lines split
// a block and give the new block the format of the old one, so a second block with the same
// number is such a copy, and starts a line of its own.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 1;

const QString kPlainTextMime = QStringLiteral("text/plain");
const QString kHtmlMime = QStringLiteral("text/html");
const QString kOdfMime = QStringLiteral("application/vnd.oasis.opendocument.text");

// Whether the document takes c for the end of a block when it is given text.
bool endsBlock(QChar c) {
    const char16_t u = c.unicode();
    if (u > u'\r' && u < 0x2029) {
        return false;  // nearly every character: one test
    }
    return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// Where to cut a line that goes on beyond limit (> from): at limit, or before it where a
// grapheme cluster (a surrogate pair, a base and its marks) would be cut in two.
qsizetype cutPosition(const QString& text, qsizetype from, qsizetype limit) {
    if (text[limit].unicode() < 0x300 && text[limit - 1].unicode() < 0x300) {
        return limit;  // no cluster joins two characters of the first blocks of Unicode
    }
    constexpr qsizetype kWindow = 32;
    const qsizetype windowStart = std::max(from, limit - kWindow);
    const qsizetype windowEnd = std::min(text.size(), limit + kWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + windowStart,
                               windowEnd - windowStart);
    finder.setPosition(limit - windowStart);
    if (!finder.isAtBoundary()) {
        finder.toPreviousBoundary();
    }
    const qsizetype cut = windowStart + finder.position();
    return finder.position() > 0 && cut > from ? cut : limit;
}

// What a copy gives: the selected text as the box's text has it, and, when asked for, the
// rich forms that a copy from a plain text box gives (HTML, OpenDocument), made from that
// text laid out one block per line.
class LinesMimeData : public QMimeData {
public:
    LinesMimeData(const QString& lines, const QFont& font, QTextCharFormat format)
        : lines_(lines), font_(font), format_(std::move(format)) {
        QString plain = lines;
        plain.replace(QChar::Nbsp, u' ');  // as QTextDocumentFragment::toPlainText gives it
        setText(plain);
    }

    QStringList formats() const override { return {kPlainTextMime, kHtmlMime, kOdfMime}; }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == kHtmlMime || mimeType == kOdfMime) {
            QTextDocument document;
            document.setDefaultFont(font_);
            QTextCursor cursor(&document);
            cursor.insertText(lines_, format_);
            const QTextDocumentFragment fragment(&document);
            if (mimeType == kHtmlMime) {
                return fragment.toHtml().toUtf8();
            }
            QBuffer buffer;
            QTextDocumentWriter writer(&buffer, "ODF");
            writer.write(fragment);
            return buffer.data();
        }
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QString lines_;
    QFont font_;
    QTextCharFormat format_;
};

}  // namespace

MultiLineTextEdit::MultiLineTextEdit(Shape shape, QWidget* parent)
    : QPlainTextEdit(parent), shape_(shape) {
    if (packed()) {
        QTextDocument* doc = document();
        const QVariant cursorWidth = doc->documentLayout()->property("cursorWidth");
        auto* layout = new PackedBlockLayout(doc);
        doc->setDocumentLayout(layout);
        layout->setPaintDevice(viewport());
        layout->setProperty("cursorWidth", cursorWidth);
        // A line that ends a block counts its trailing blanks in its width; one that a line
        // separator ends would not.
        QTextOption option = doc->defaultTextOption();
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
        doc->setDefaultTextOption(option);
    }
    // Each range grows to take in the reported change: from the lower start to the higher
    // end, the end moved by the change of length where the change lies before it.
    const auto takeIn = [](int& rangeFrom, int& rangeTo, int from, int charsRemoved,
                           int charsAdded) {
        if (rangeFrom < 0) {
            rangeFrom = from;
            rangeTo = from + charsAdded;
            return;
        }
        rangeFrom = std::min(rangeFrom, from);
        rangeTo = std::max(rangeTo, from + charsRemoved) + charsAdded - charsRemoved;
    };
    connect(document(), &QTextDocument::contentsChange, this,
            [this, takeIn](int from, int charsRemoved, int charsAdded) {
                takeIn(changedFrom_, changedTo_, from, charsRemoved, charsAdded);
                takeIn(editFrom_, editTo_, from, charsRemoved, charsAdded);
                editGrowth_ += charsAdded - charsRemoved;
            });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settling_) {
            return;
        }
        settleSoftBreaks();
        recordEdit();
        Q_EMIT edited();
    });
}

namespace {

// Packs the lines of widgetText (ended by "\n") in place: each line end becomes a line separator
// where the line joins the block before it, and stays a block end elsewhere; lineCounts gets
// the number of lines of each block. False, with widgetText and lineCounts half done, when a line
// is too long for a block.
bool packInPlace(QString& widgetText, MultiLineTextEdit::Shape shape,
                 std::vector<int>& lineCounts) {
    const qsizetype size = widgetText.size();
    qsizetype lineEnd = -1;  // the line end before the line at start
    qsizetype start = 0;
    int linesInBlock = 0;
    qsizetype blockLength = 0;
    for (;;) {
        qsizetype end = widgetText.indexOf(u'\n', start);
        if (end < 0) {
            end = size;
        }
        const qsizetype length = end - start;
        if (length > shape.maxBlockLength) {
            return false;
        }
        if (lineEnd >= 0 && linesInBlock < shape.linesPerBlock &&
            blockLength + 1 + length <= shape.maxBlockLength) {
            widgetText[lineEnd] = QChar::LineSeparator;
            ++linesInBlock;
            blockLength += 1 + length;
        } else {
            if (lineEnd >= 0) {
                lineCounts.push_back(linesInBlock);
            }
            linesInBlock = 1;
            blockLength = length;
        }
        if (end == size) {
            lineCounts.push_back(linesInBlock);
            return true;
        }
        lineEnd = end;
        start = end + 1;
    }
}

// The lines of widgetText in blocks as the shape has them, lines too long for a block cut into
// several; continuations gets the numbers of the blocks that go on the line of the block
// before them.
QString shapeIntoBlocks(const QString& widgetText, MultiLineTextEdit::Shape shape,
                        std::vector<int>& continuations) {
    const qsizetype maxLength = shape.maxBlockLength;
    QString shaped;
    shaped.reserve(widgetText.size() + widgetText.size() / maxLength + 1);
    int block = 0;
    int linesInBlock = 0;
    qsizetype blockLength = 0;
    const QChar* text = widgetText.constData();
    for (qsizetype start = 0;;) {
        qsizetype end = widgetText.indexOf(u'\n', start);
        if (end < 0) {
            end = widgetText.size();
        }
        const qsizetype length = end - start;
        const bool joins = start > 0 && linesInBlock < shape.linesPerBlock &&
                           blockLength + 1 + length <= maxLength;
        if (joins) {
            shaped += QChar::LineSeparator;
            shaped.append(text + start, length);
            ++linesInBlock;
            blockLength += 1 + length;
        } else {
            if (start > 0) {
                shaped += u'\n';
                ++block;
            }
            qsizetype from = start;
            while (end - from > maxLength) {
                const qsizetype cut = cutPosition(widgetText, from, from + maxLength);
                shaped.append(text + from, cut - from);
                shaped += u'\n';
                continuations.push_back(++block);
                from = cut;
            }
            shaped.append(text + from, end - from);
            blockLength = end - from;
            // Nothing joins the last piece of a cut line.
            linesInBlock = from == start ? 1 : shape.linesPerBlock;
        }
        if (end == widgetText.size()) {
            return shaped;
        }
        start = end + 1;
    }
}

// widgetText with every block end written as "\n" (a CR LF as one).
QString withLineFeedsOnly(const QString& widgetText) {
    QString lines(widgetText.size(), Qt::Uninitialized);
    QChar* out = lines.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < widgetText.size(); ++i) {
        if (!endsBlock(widgetText[i])) {
            out[length++] = widgetText[i];
            continue;
        }
        if (widgetText[i] == u'\r' && i + 1 < widgetText.size() && widgetText[i + 1] == u'\n') {
            ++i;
        }
        out[length++] = u'\n';
    }
    lines.truncate(length);
    return lines;
}

bool holdsOtherBlockEnds(const QString& widgetText) {
    for (const char16_t end : {u'\r', u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        if (widgetText.contains(QChar(end))) {
            return true;
        }
    }
    return false;
}

// The document's raw characters as text() has them: the block ends at softBreaks (ascending
// offsets into raw) left out, every other block end and line separator a "\n".
QString withPlainLineEnds(QString raw, const std::vector<int>& softBreaks) {
    QChar* c = raw.data();
    qsizetype kept = 0;
    auto softBreak = softBreaks.begin();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (softBreak != softBreaks.end() && *softBreak == i) {
            ++softBreak;
            continue;
        }
        const QChar character = c[i];
        c[kept++] = character == QChar::ParagraphSeparator || character == QChar::LineSeparator
                        ? QChar(u'\n')
                        : character;
    }
    raw.truncate(kept);
    return raw;
}

}  // namespace

void MultiLineTextEdit::showText(const QString& widgetText) {
    std::vector<int> continuations;  // the numbers of the blocks that go on a line
    std::vector<int> lineCounts;     // of each block, where every line fits into one
    const QString lines =
        holdsOtherBlockEnds(widgetText) ? withLineFeedsOnly(widgetText) : widgetText;
    QString shaped = lines;
    if (!packInPlace(shaped, shape_, lineCounts)) {
        lineCounts.clear();
        shaped = shapeIntoBlocks(lines, shape_, continuations);
    }
    auto* packedLayout = qobject_cast<PackedBlockLayout*>(document()->documentLayout());
    if (packedLayout != nullptr) {
        packedLayout->expectLineCounts(std::move(lineCounts));
    }
    settling_ = true;
    setPlainText(shaped);
    if (packedLayout != nullptr) {
        packedLayout->expectLineCounts({});
    }
    hasSoftBreaks_ = !continuations.empty();
    lineSelection_ = QTextCursor();
    if (hasSoftBreaks_) {
        QTextDocument* doc = document();
        doc->setUndoRedoEnabled(false);
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        QTextBlock current = doc->firstBlock();
        int number = 0;
        for (const int continuation : continuations) {
            for (; number < continuation; ++number) {
                current = current.next();
            }
            QTextBlockFormat format = current.blockFormat();
            format.setProperty(kSoftBreakProperty, ++softBreakSerial_);
            cursor.setPosition(current.position());
            cursor.setBlockFormat(format);
        }
        cursor.endEditBlock();
        doc->setUndoRedoEnabled(true);
    }
    changedFrom_ = -1;
    changedTo_ = -1;
    editFrom_ = -1;
    editTo_ = -1;
    editGrowth_ = 0;
    recordedCharacterCount_ = document()->characterCount();
    settling_ = false;
}

void MultiLineTextEdit::recordEdit() {
    const int count = document()->characterCount();
    const int end = count - 1;  // the document's own last block end is no part of the text
    int from = editFrom_;
    int to = editTo_;
    const bool addsUp = from >= 0 && count - recordedCharacterCount_ == editGrowth_;
    editFrom_ = -1;
    editTo_ = -1;
    editGrowth_ = 0;
    recordedCharacterCount_ = count;
    if (!addsUp) {
        from = 0;
        to = end;
    }
    // Qt reports a change that reaches the end of the document with its last block end.
    to = std::min(to, end);
    from = std::min(from, to);
    if (hasSoftBreaks_) {
        // Whether a block end is a soft break is a property of the block after it, whose
        // change Qt reports from the block's start: the block end before it is taken in.
        from = std::max(0, from - 1);
        to = std::min(end, to + 1);
    }
    lastEdit_.from = from - softBreaksBefore(from);
    lastEdit_.kept = end - to - softBreaksFrom(to);
    lastEdit_.replacement = textBetween(from, to);
}

// The soft breaks at the positions before position, and at position and after it.
int MultiLineTextEdit::softBreaksBefore(int position) const {
    if (!hasSoftBreaks_) {
        return 0;
    }
    int count = 0;
    for (QTextBlock block = document()->firstBlock().next();
         block.isValid() && block.position() <= position; block = block.next()) {
        count += continuesLine(block) ? 1 : 0;
    }
    return count;
}

int MultiLineTextEdit::softBreaksFrom(int position) const {
    if (!hasSoftBreaks_) {
        return 0;
    }
    int count = 0;
    for (QTextBlock block = document()->findBlock(position).next(); block.isValid();
         block = block.next()) {
        count += continuesLine(block) && block.position() > position ? 1 : 0;
    }
    return count;
}

// The document's characters from `from` to `to` as text() has them.
QString MultiLineTextEdit::textBetween(int from, int to) const {
    if (from >= to) {
        return {};
    }
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    QString raw = range.selectedText();
    std::vector<int> softBreaks;  // as offsets into raw
    if (hasSoftBreaks_) {
        for (QTextBlock block = document()->findBlock(from).next();
             block.isValid() && block.position() <= to; block = block.next()) {
            if (continuesLine(block) && block.position() > from) {
                softBreaks.push_back(block.position() - 1 - from);
            }
        }
    }
    return withPlainLineEnds(std::move(raw), softBreaks);
}

QString MultiLineTextEdit::text() const {
    QString raw = document()->toRawText();
    std::vector<int> softBreaks;  // positions of the block ends that are soft breaks
    if (hasSoftBreaks_) {
        for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
            if (continuesLine(block)) {
                softBreaks.push_back(block.position() - 1);
            }
        }
    }
    return withPlainLineEnds(std::move(raw), softBreaks);
}

bool MultiLineTextEdit::continuesLine(const QTextBlock& block) const {
    // The first block goes on no line: it may take the format of a later block when the text
    // from the start into that block is deleted.
    return hasSoftBreaks_ && block.isValid() && block.position() > 0 &&
           block.blockFormat().hasProperty(kSoftBreakProperty);
}

int MultiLineTextEdit::lineStart(int position) const {
    QTextBlock block = document()->findBlock(position);
    qsizetype offset = position - block.position();
    for (;;) {
        if (packed() && offset > 0) {
            const qsizetype separator = block.text().lastIndexOf(QChar::LineSeparator, offset - 1);
            if (separator >= 0) {
                return block.position() + static_cast<int>(separator) + 1;
            }
        }
        if (!continuesLine(block)) {
            return block.position();
        }
        block = block.previous();
        offset = block.length() - 1;
    }
}

int MultiLineTextEdit::lineEnd(int position) const {
    QTextBlock block = document()->findBlock(position);
    qsizetype offset = position - block.position();
    for (;;) {
        if (packed()) {
            const qsizetype separator = block.text().indexOf(QChar::LineSeparator, offset);
            if (separator >= 0) {
                return block.position() + static_cast<int>(separator);
            }
        }
        const QTextBlock next = block.next();
        if (!continuesLine(next)) {
            return block.position() + block.length() - 1;
        }
        block = next;
        offset = 0;
    }
}

std::pair<int, int> MultiLineTextEdit::linesInView() const {
    // A box that does not wrap scrolls by lines: the scroll bar's value is the top line. Worked
    // out without laying out any block.
    const int first = verticalScrollBar()->value();
    const int lines = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 2;
    return {first, std::min(first + lines, document()->lineCount())};
}

void MultiLineTextEdit::deleteToEndOfLine() {
    // As Qt does it in a block of its own: from the cursor, keeping its anchor, to the end of
    // the line; at the end of the line nothing.
    QTextCursor cursor = textCursor();
    cursor.setPosition(lineEnd(cursor.position()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void MultiLineTextEdit::keyPressEvent(QKeyEvent* event) {
    if ((packed() || hasSoftBreaks_) && editAcrossLineEnd(event)) {
        event->accept();
        setTextCursor(textCursor());  // shows the cursor at once, as Qt does after a key
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Qt takes an input method's text into a box whose text can be selected by mouse, even
    // when it cannot be edited.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

// The keys that move or edit across a line end or a soft break; in a box that cannot be
// edited only the moves (Qt lets the edits do nothing there).
bool MultiLineTextEdit::editAcrossLineEnd(QKeyEvent* event) {
    if (isReadOnly() &&
        (event->matches(QKeySequence::DeleteEndOfLine) ||
         event->matches(QKeySequence::DeleteEndOfWord) ||
         event->matches(QKeySequence::DeleteStartOfWord) ||
         event->matches(QKeySequence::Backspace) || event->key() == Qt::Key_Backspace ||
         event->matches(QKeySequence::Delete))) {
        return false;
    }
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        deleteToEndOfLine();
        return true;
    }
    if (event->matches(QKeySequence::MoveToNextWord)) {
        return moveByWord(QTextCursor::NextWord, QTextCursor::MoveAnchor, false);
    }
    if (event->matches(QKeySequence::MoveToPreviousWord)) {
        return moveByWord(QTextCursor::PreviousWord, QTextCursor::MoveAnchor, false);
    }
    if (event->matches(QKeySequence::SelectNextWord)) {
        return moveByWord(QTextCursor::NextWord, QTextCursor::KeepAnchor, false);
    }
    if (event->matches(QKeySequence::SelectPreviousWord)) {
        return moveByWord(QTextCursor::PreviousWord, QTextCursor::KeepAnchor, false);
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        return moveByWord(QTextCursor::NextWord, QTextCursor::KeepAnchor, true);
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        return moveByWord(QTextCursor::PreviousWord, QTextCursor::KeepAnchor, true);
    }
    if (event->matches(QKeySequence::MoveToNextChar)) {
        return stepOverSoftBreak(true, QTextCursor::MoveAnchor);
    }
    if (event->matches(QKeySequence::SelectNextChar)) {
        return stepOverSoftBreak(true, QTextCursor::KeepAnchor);
    }
    if (event->matches(QKeySequence::MoveToPreviousChar)) {
        return stepOverSoftBreak(false, QTextCursor::MoveAnchor);
    }
    if (event->matches(QKeySequence::SelectPreviousChar)) {
        return stepOverSoftBreak(false, QTextCursor::KeepAnchor);
    }
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if (backspace || event->matches(QKeySequence::Backspace)) {
        return removeLineSeparator(false) || deleteAcrossSoftBreak(false);
    }
    if (event->matches(QKeySequence::Delete)) {
        return removeLineSeparator(true) || deleteAcrossSoftBreak(true);
    }
    return false;
}

bool MultiLineTextEdit::moveByWord(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode,
                                   bool remove) {
    QTextCursor cursor = textCursor();
    if (remove && cursor.hasSelection()) {
        return false;  // Qt deletes the selection alone
    }
    const bool forward = op == QTextCursor::NextWord;
    const int position = cursor.position();
    QTextCursor probe(document());
    int target = -1;
    if (packed()) {
        // Qt moves by words within a block, taking a line separator for a blank to skip. In a
        // block of its own the line would end there: a move from the end of a line goes to the
        // start of the next, and no move goes past the end of its line.
        if (forward) {
            const int end = lineEnd(position);
            if (position == end) {
                if (end >= document()->characterCount() - 1) {
                    return false;
                }
                target = end + 1;
            } else {
                probe.setPosition(position);
                probe.movePosition(op);
                target = std::min(probe.position(), end);
            }
        } else {
            const int start = lineStart(position);
            if (position == start) {
                if (start == 0) {
                    return false;
                }
                target = start - 1;
            } else {
                probe.setPosition(position);
                probe.movePosition(op);
                target = std::max(probe.position(), start);
            }
        }
    } else {
        // A word deletion at a soft break deletes the word beyond it, not the break alone.
        if (!remove) {
            return false;
        }
        probe.setPosition(position);
        if (forward) {
            if (!probe.atBlockEnd() || !continuesLine(probe.block().next())) {
                return false;
            }
            while (probe.atBlockEnd() && continuesLine(probe.block().next())) {
                probe.movePosition(QTextCursor::NextCharacter);
            }
        } else {
            if (!probe.atBlockStart() || !continuesLine(probe.block())) {
                return false;
            }
            while (probe.atBlockStart() && continuesLine(probe.block())) {
                probe.movePosition(QTextCursor::PreviousCharacter);
            }
        }
        probe.movePosition(op);
        target = probe.position();
    }
    cursor.setPosition(target, mode);
    if (remove) {
        cursor.removeSelectedText();
    }
    setTextCursor(cursor);
    return true;
}

bool MultiLineTextEdit::removeLineSeparator(bool forward) {
    QTextCursor cursor = textCursor();
    if (!packed() || cursor.hasSelection()) {
        return false;
    }
    const int position = forward ? cursor.position() : cursor.position() - 1;
    if (position < 0 || document()->characterAt(position) != QChar::LineSeparator) {
        return false;
    }
    // Qt joins the removal of a character with the removals next to it into one undo step, but
    // never the removal of a block end: an edit block of its own keeps the line end apart.
    cursor.beginEditBlock();
    if (forward) {
        cursor.deleteChar();
    } else {
        cursor.deletePreviousChar();
    }
    cursor.endEditBlock();
    return true;
}

bool MultiLineTextEdit::stepOverSoftBreak(bool forward, QTextCursor::MoveMode mode) {
    QTextCursor cursor = textCursor();
    if (!hasSoftBreaks_ || (mode == QTextCursor::MoveAnchor && cursor.hasSelection())) {
        return false;
    }
    // The end of one block and the start of the next are one place in the line: a step
    // across a soft break goes on to the character beyond it, as in a wrapped line.
    QTextCursor probe(document());
    probe.setPosition(cursor.position());
    if (!crossSoftBreaks(probe, forward)) {
        return false;
    }
    probe.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    cursor.setPosition(probe.position(), mode);
    setTextCursor(cursor);
    return true;
}

bool MultiLineTextEdit::deleteAcrossSoftBreak(bool forward) {
    if (!hasSoftBreaks_) {
        return false;
    }
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        return false;
    }
    // The character beyond the soft breaks, over pieces of the line that are empty.
    QTextCursor edit(document());
    edit.setPosition(cursor.position());
    if (!crossSoftBreaks(edit, forward)) {
        return false;
    }
    if (forward) {
        edit.deleteChar();
    } else {
        edit.deletePreviousChar();
    }
    return true;
}

bool MultiLineTextEdit::crossSoftBreaks(QTextCursor& cursor, bool forward) const {
    const auto atSoftBreak = [&] {
        return forward ? cursor.atBlockEnd() && continuesLine(cursor.block().next())
                       : cursor.atBlockStart() && continuesLine(cursor.block());
    };
    if (!atSoftBreak()) {
        return false;
    }
    while (atSoftBreak()) {
        cursor.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    }
    return true;
}

void MultiLineTextEdit::settleSoftBreaks() {
    const int from = changedFrom_;
    const int to = changedTo_;
    changedFrom_ = -1;
    changedTo_ = -1;
    if (!hasSoftBreaks_ || from < 0) {
        return;
    }
    QTextDocument* doc = document();
    QTextBlock block = doc->findBlock(from);
    if (block.previous().isValid()) {
        block = block.previous();
    }
    const QTextBlock last = doc->findBlock(std::min(to, doc->characterCount() - 1)).next();
    std::vector<int> copies;
    QVariant previousNumber;
    for (; block.isValid(); block = block.next()) {
        const QVariant number = block.blockFormat().property(kSoftBreakProperty);
        if (number.isValid() && number == previousNumber) {
            copies.push_back(block.position());
        }
        previousNumber = number;
        if (block == last) {
            break;
        }
    }
    if (copies.empty()) {
        return;
    }
    // Part of the user's edit for undo and redo.
    settling_ = true;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    for (const int position : copies) {
        cursor.setPosition(position);
        QTextBlockFormat format = cursor.blockFormat();
        format.clearProperty(kSoftBreakProperty);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    changedFrom_ = -1;
    changedTo_ = -1;
    settling_ = false;
}

void MultiLineTextEdit::keepScrollPosition(const std::function<void()>& action) {
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    action();
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void MultiLineTextEdit::selectLines(int position) {
    QTextCursor selection(document());
    const int end = lineEnd(position);
    selection.setPosition(lineStart(position));
    selection.setPosition(end < document()->characterCount() - 1 ? end + 1 : end,
                          QTextCursor::KeepAnchor);
    lineSelection_ = selection;
    setTextCursor(selection);
}

// The selection from the line of the triple click to the line of position, as Qt extends its
// block: whole lines, the line end after the last included.
QTextCursor MultiLineTextEdit::linesFromTripleClickTo(int position) const {
    const QTextCursor& initial = lineSelection_;
    if (position >= initial.selectionStart() && position <= initial.selectionEnd()) {
        return initial;
    }
    QTextCursor extended(document());
    if (position < initial.position()) {
        extended.setPosition(initial.selectionEnd());
        extended.setPosition(lineStart(position), QTextCursor::KeepAnchor);
        return extended;
    }
    const int end = lineEnd(position);
    extended.setPosition(initial.selectionStart());
    extended.setPosition(end < document()->characterCount() - 1 ? end + 1 : end,
                         QTextCursor::KeepAnchor);
    return extended;
}

void MultiLineTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    const int position = cursorForPosition(event->position().toPoint()).position();
    if (left && packed() && lineStart(position) == lineEnd(position)) {
        // Qt selects nothing on an empty line; the line separator of an empty line inside a
        // block would make it select a word.
        QTextCursor cursor = textCursor();
        cursor.setPosition(position);
        setTextCursor(cursor);
    } else {
        QPlainTextEdit::mouseDoubleClickEvent(event);
    }
    if (left) {
        tripleClickPoint_ = event->position();
        tripleClickTimer_.start();
    }
}

void MultiLineTextEdit::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    const bool tripleClick = left && tripleClickTimer_.isValid() &&
                             tripleClickTimer_.elapsed() < QApplication::doubleClickInterval() &&
                             (event->position() - tripleClickPoint_).manhattanLength() <
                                 QApplication::startDragDistance();
    if (tripleClick) {
        tripleClickTimer_.invalidate();
    }
    if (!packed() && !hasSoftBreaks_) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    const QTextCursor before = textCursor();
    const bool shiftOnly = event->modifiers() == Qt::ShiftModifier;
    if (tripleClick || (left && shiftOnly && lineSelection_.hasSelection())) {
        // Qt selects the block, or extends by blocks, and shows the end of that; the box
        // selects the line, or extends by lines, and shows the end of this.
        keepScrollPosition([&] { QPlainTextEdit::mousePressEvent(event); });
        pressMayStartDrag_ = false;
        if (tripleClick) {
            selectLines(before.position());
            return;
        }
        setTextCursor(
            linesFromTripleClickTo(cursorForPosition(event->position().toPoint()).position()));
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
    if (!left) {
        return;
    }
    // A press on the selection may start a drag and leaves the selection alone; Qt then keeps
    // its triple-click block, and the box its line. Any other press (but with Shift) drops
    // both.
    const QTextCursor after = textCursor();
    pressMayStartDrag_ = before.hasSelection() && after.anchor() == before.anchor() &&
                         after.position() == before.position();
    if (!pressMayStartDrag_ && !shiftOnly) {
        lineSelection_ = QTextCursor();
    }
}

void MultiLineTextEdit::mouseMoveEvent(QMouseEvent* event) {
    if ((!packed() && !hasSoftBreaks_) || !lineSelection_.hasSelection() ||
        !(event->buttons() & Qt::LeftButton) || pressMayStartDrag_) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    // Dragging after a triple click extends the selection by lines.
    keepScrollPosition([&] { QPlainTextEdit::mouseMoveEvent(event); });
    const int position = cursorForPosition(event->position().toPoint()).position();
    const QTextCursor selection = linesFromTripleClickTo(position);
    if (position >= lineSelection_.selectionStart() && position <= lineSelection_.selectionEnd()) {
        setTextCursor(selection);  // Qt shows the cursor only then
        return;
    }
    keepScrollPosition([&] { setTextCursor(selection); });
}

void MultiLineTextEdit::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!packed()) {
        return;
    }
    // Qt marks a selected block end with a strip a quarter of the line high after the line;
    // a selected line separator is marked the same way.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    if (context.selections.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    QRect clip = event->rect();
    const QPointF start = contentOffset();
    clip.setRight(std::min(
        clip.right(),
        static_cast<int>(start.x() +
                         std::max<qreal>(viewport()->width(),
                                         document()->documentLayout()->documentSize().width()) -
                         document()->documentMargin() + cursorWidth())));
    painter.setClipRect(clip);
    QPointF offset = start;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF bounds = blockBoundingRect(block).translated(offset);
        if (bounds.top() > viewport()->height()) {
            break;
        }
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int separator = line.textStart() + line.textLength() - 1;
            if (separator < 0 || text.at(separator) != QChar::LineSeparator) {
                continue;
            }
            const int position = block.position() + separator;
            for (const auto& selection : context.selections) {
                if (selection.cursor.selectionStart() > position ||
                    selection.cursor.selectionEnd() <= position) {
                    continue;
                }
                QRectF lineRect = line.naturalTextRect().translated(offset);
                lineRect.setBottom(std::ceil(lineRect.bottom()));
                QPainterPath strip;
                strip.addRect(QRectF(lineRect.right(), lineRect.top(), lineRect.height() / 4,
                                     lineRect.height()));
                painter.setPen(selection.format.penProperty(QTextFormat::OutlinePen));
                painter.setBrush(selection.format.brushProperty(QTextFormat::BackgroundBrush));
                painter.drawPath(strip);
            }
        }
        offset.ry() += bounds.height();
    }
}

QMimeData* MultiLineTextEdit::createMimeDataFromSelection() const {
    if (!packed() && !hasSoftBreaks_) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    return new LinesMimeData(textBetween(cursor.selectionStart(), cursor.selectionEnd()),
                             document()->defaultFont(), cursor.charFormat());
}

}  // namespace minamori
