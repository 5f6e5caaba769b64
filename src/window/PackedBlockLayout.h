#pragma once

#include <utility>
#include <vector>

#include <QPlainTextDocumentLayout>

namespace minamori {

// The layout of a box that does not wrap and holds several lines per block, joined by line
// separators (U+2028). Qt counts a block it has not laid out yet as one line, and counts
// every block as one line again whenever it lays the whole document out anew (a change of
// width or font); the scroll range would then be far too short. Here every block counts
// 1 + its line separators at every moment, laid out or not, so that the scroll range, the
// scroll position and the line numbers are those of one block per line.
//
// With a line pitch set, every line stands in a slot of that many pixels, its bottom on the
// slot's bottom, and a block is as high as its slots; the document has no margin above or below,
// only the indent on either side. Qt puts the top line of a box scrolled into a block right
// under the bottom of the line before it, by the line's height unrounded, and blocks and line
// heights by whole pixels otherwise: with a line height of 12.9 pixels, lines scrolled into a
// block stood a pixel lower than those at a block's start. In slots, every line in view stands
// a whole number of pitches below the top, so the lines keep level with rows of that pitch
// (File1's), whatever the font's height and the glyphs of a line.
class PackedBlockLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit PackedBlockLayout(QTextDocument* document);

    // The line counts of the blocks of a text about to fill the whole document (empty: none),
    // so that the counts need not be read from the blocks' texts. Counts that do not match
    // the document's blocks in number are not used.
    void expectLineCounts(std::vector<int> lineCounts) { expectedCounts_ = std::move(lineCounts); }

    // The slots of the lines (pitch 0: Qt's own placing) and the blank left and right of them.
    void setLineSlots(int pitch, int indent);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void restoreLineCounts();

    int pitch_ = 0;
    int indent_ = 0;
    bool countsRight_ = false;  // while the layout itself asks for an update
    std::vector<int> expectedCounts_;
};

}  // namespace minamori
