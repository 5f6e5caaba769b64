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
class PackedBlockLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit PackedBlockLayout(QTextDocument* document);

    // The line counts of the blocks of a text about to fill the whole document (empty: none),
    // so that the counts need not be read from the blocks' texts. Counts that do not match
    // the document's blocks in number are not used.
    void expectLineCounts(std::vector<int> lineCounts) { expectedCounts_ = std::move(lineCounts); }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void restoreLineCounts();

    bool countsRight_ = false;  // while the layout itself asks for an update
    std::vector<int> expectedCounts_;
};

}  // namespace minamori
