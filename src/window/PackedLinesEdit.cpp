#include "window/PackedLinesEdit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "window/PackedBlockLayout.h"

namespace minamori {
namespace {

// Packs lines (ended by "\n") in place: each line end becomes a line separator where the line
// joins the block before it, and stays a block end elsewhere. Returns the number of lines of
// each block.
std::vector<int> packInPlace(QString& lines, int linesPerBlock, int maxBlockLength) {
    std::vector<int> lineCounts;
    const qsizetype size = lines.size();
    qsizetype lineEnd = -1;  // the line end before the line at start
    qsizetype start = 0;
    int linesInBlock = 0;
    qsizetype blockLength = 0;
    for (;;) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0) {
            end = size;
        }
        const qsizetype length = end - start;
        if (lineEnd >= 0 && linesInBlock < linesPerBlock &&
            blockLength + 1 + length <= maxBlockLength) {
            lines[lineEnd] = QChar::LineSeparator;
            ++linesInBlock;
            blockLength += 1 + length;
        } else {
            if (lineEnd >= 0) {
                lineCounts.push_back(linesInBlock);
            }
            linesInBlock = 1;
            blockLength = length;  // a line longer than a block takes it alone
        }
        if (end == size) {
            lineCounts.push_back(linesInBlock);
            return lineCounts;
        }
        lineEnd = end;
        start = end + 1;
    }
}

}  // namespace

PackedLinesEdit::PackedLinesEdit(int linesPerBlock, int maxBlockLength, QWidget* parent)
    : MultiLineTextEdit(parent),
      linesPerBlock_(linesPerBlock),
      maxBlockLength_(maxBlockLength),
      indent_(static_cast<int>(document()->documentMargin())) {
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
    setLineWrapMode(QPlainTextEdit::NoWrap);
    placeLines();
}

void PackedLinesEdit::placeLines() {
    const QFontMetricsF metrics(font());
    linePitch_ =
        static_cast<int>(std::ceil(metrics.height() + std::max<qreal>(0, metrics.leading())));
    static_cast<PackedBlockLayout*>(document()->documentLayout())
        ->setLineSlots(linePitch_, indent_);
}

void PackedLinesEdit::changeEvent(QEvent* event) {
    // The slots first: Qt lays the document out anew for the new font and sets the scroll range
    // by the blocks' heights.
    if (event->type() == QEvent::FontChange) {
        placeLines();
    }
    MultiLineTextEdit::changeEvent(event);
}

void PackedLinesEdit::fill(const QString& lines) {
    QString packed = lines;
    auto* layout = static_cast<PackedBlockLayout*>(document()->documentLayout());
    layout->expectLineCounts(packInPlace(packed, linesPerBlock_, maxBlockLength_));
    setPlainText(packed);
    layout->expectLineCounts({});
}

int PackedLinesEdit::lineStart(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const int offset = position - block.position();
    if (offset > 0) {
        const qsizetype separator = block.text().lastIndexOf(QChar::LineSeparator, offset - 1);
        if (separator >= 0) {
            return block.position() + static_cast<int>(separator) + 1;
        }
    }
    return block.position();
}

int PackedLinesEdit::lineEnd(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const qsizetype separator =
        block.text().indexOf(QChar::LineSeparator, position - block.position());
    if (separator >= 0) {
        return block.position() + static_cast<int>(separator);
    }
    return block.position() + block.length() - 1;
}

std::pair<int, int> PackedLinesEdit::linesInView() const {
    // A box that does not wrap scrolls by lines: the scroll bar's value is the top line. Worked
    // out without laying out any block.
    const int first = verticalScrollBar()->value();
    const int lines = viewport()->height() / std::max(1, linePitch_) + 2;
    return {first, std::min(first + lines, document()->lineCount())};
}

bool PackedLinesEdit::keyAcrossLineEnd(QKeyEvent* event) {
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
    return false;
}

bool PackedLinesEdit::moveByWord(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode,
                                 bool remove) {
    QTextCursor cursor = textCursor();
    if (remove && cursor.hasSelection()) {
        return false;  // Qt deletes the selection alone
    }
    // Qt moves by words within a block, taking a line separator for a blank to skip. In a block
    // of its own the line would end there: a move from the end of a line goes to the start of
    // the next, and no move goes past the end of its line.
    const int position = cursor.position();
    QTextCursor probe(document());
    int target = -1;
    if (op == QTextCursor::NextWord) {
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
    cursor.setPosition(target, mode);
    if (remove) {
        cursor.removeSelectedText();
    }
    setTextCursor(cursor);
    return true;
}

bool PackedLinesEdit::deleteAcrossLineEnd(bool forward) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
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

bool PackedLinesEdit::doubleClickHandled(int position) {
    if (lineStart(position) != lineEnd(position)) {
        return false;
    }
    // Qt selects nothing on an empty line; the line separator of an empty line inside a block
    // would make it select a word.
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
    return true;
}

void PackedLinesEdit::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // Qt marks a selected block end with a strip a quarter of the line high after the line; a
    // selected line separator is marked the same way.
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
                         indent_ + cursorWidth())));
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

}  // namespace minamori
