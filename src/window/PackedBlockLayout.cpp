#include "window/PackedBlockLayout.h"

#include <utility>

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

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
