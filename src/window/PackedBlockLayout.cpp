#include "window/PackedBlockLayout.h"

#include <algorithm>
#include <utility>

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace minamori {
namespace {

int linesOf(const QTextBlock& block) {
    if (!block.isVisible()) {
        return 0;
    }
    return 1 + static_cast<int>(block.text().count(QChar::LineSeparator));
}

}  // namespace

PackedBlockLayout::PackedBlockLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {
    // A relayout of the whole document (setTextWidth) counts every block as one line and then
    // asks for an update, before the box reads the counts for its scroll bars.
    connect(this, &QAbstractTextDocumentLayout::update, this,
            &PackedBlockLayout::restoreLineCounts);
}

void PackedBlockLayout::setLineSlots(int pitch, int indent) {
    pitch_ = pitch;
    indent_ = indent;
    if (pitch_ > 0) {
        document()->setDocumentMargin(0);
    }
    Q_EMIT documentSizeChanged(documentSize());  // the box sets its scroll range anew
    requestUpdate();
}

QRectF PackedBlockLayout::blockBoundingRect(const QTextBlock& block) const {
    QRectF bounds = QPlainTextDocumentLayout::blockBoundingRect(block);  // lays the block out
    if (pitch_ <= 0 || !block.isValid() || !block.isVisible()) {
        return bounds;
    }
    // Placed anew on every call, at little cost (a few dozen lines): Qt lays a block out again
    // at its own places whenever it likes. The line's bottom, not its top, on a whole pixel:
    // that is where Qt starts the line after it when it scrolls to that one.
    QTextLayout* layout = block.layout();
    const int lines = layout->lineCount();
    qreal width = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout->lineAt(i);
        const QPointF place(indent_, (i + 1) * pitch_ - line.naturalTextRect().height());
        if (line.position() != place) {
            line.setPosition(place);
        }
        width = std::max(width, line.naturalTextWidth());
    }
    bounds.setTopLeft({0, 0});
    bounds.setSize({std::max(bounds.width(), width + 2 * indent_), qreal(lines * pitch_)});
    return bounds;
}

QSizeF PackedBlockLayout::documentSize() const {
    QSizeF size = QPlainTextDocumentLayout::documentSize();  // width in pixels, height in lines
    size.rwidth() += 2 * indent_;
    return size;
}

void PackedBlockLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    {
        // The base class tells the box of sizes before the line counts are right again; the
        // box hears of them once they are.
        const QSignalBlocker blocker(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // Each block of the change keeps its count in its user state, for restoreLineCounts.
    const QTextDocument* doc = document();
    const QTextBlock last = doc->findBlock(qMax(0, from + charsAdded));
    // Qt reports a change that reaches the end with the document's own last block end.
    const bool expected = from == 0 && from + charsAdded >= doc->characterCount() - 1 &&
                          std::cmp_equal(expectedCounts_.size(), doc->blockCount());
    auto expectedCount = expectedCounts_.begin();
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        const int lines = expected ? *expectedCount++ : linesOf(block);
        block.setUserState(lines);
        if (block.lineCount() != lines) {
            block.setLineCount(lines);
        }
        if (block == last) {
            break;
        }
    }
    Q_EMIT documentSizeChanged(documentSize());
    // The counts are right: the update that follows needs no pass over every block. The
    // rectangle is the one QPlainTextDocumentLayout::documentChanged sends itself: "all of the
    // document from its top", which the box reads as a repaint of its whole viewport.
    const QScopedValueRollback<bool> countsRight(countsRight_, true);
    Q_EMIT update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

void PackedBlockLayout::restoreLineCounts() {
    if (countsRight_) {
        return;
    }
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const int lines = block.userState();
        if (lines >= 0 && block.lineCount() != lines) {
            block.setLineCount(lines);
        }
    }
}

}  // namespace minamori
