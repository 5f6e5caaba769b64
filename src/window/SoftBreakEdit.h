#pragma once

#include <vector>

#include "window/MultiLineTextEdit.h"

namespace minamori {

// A box of one block per line that cuts a line longer than maxBlockLength characters into
// blocks of at most that length, joined by soft breaks that exist only in the box, so that a
// list file of one line of megabytes (in Text2) stays fast to show and to type into: laying out
// a wrapped block grows with the square of its length when it has no blanks, and a keystroke
// lays out its block again. Qt lays out the few blocks in view instead.
//
// A block format property tells which block goes on the line of the block before it. The keys,
// clicks, copies and undo behave as in a box of one block per line; text(), lastEdit() and the
// clipboard never hold a soft break. A box whose lines all fit into a block is Qt's own.
class SoftBreakEdit : public MultiLineTextEdit {
    Q_OBJECT

public:
    explicit SoftBreakEdit(int maxBlockLength, QWidget* parent = nullptr);

    int lineStart(int position) const override;
    int lineEnd(int position) const override;

protected:
    void fill(const QString& lines) override;
    bool linesAreBlocks() const override { return !hasSoftBreaks_; }
    std::vector<int> blockEndsWithinLines(int from, int to) const override;
    void settleBlocks() override;
    Edit describeEdit(int from, int to) const override;
    bool keyAcrossLineEnd(QKeyEvent* event) override;
    // Deletes the character beyond the soft breaks at the cursor, not a break.
    bool deleteAcrossLineEnd(bool forward) override;

private:
    bool continuesLine(const QTextBlock& block) const;
    // Moves the cursor, standing at a soft break, over it and over any empty pieces of the line
    // beyond, to just before the next character in that direction; false where no soft break is.
    bool crossSoftBreaks(QTextCursor& cursor, bool forward) const;
    bool stepOverSoftBreak(bool forward, QTextCursor::MoveMode mode);
    bool deleteWordBeyondSoftBreak(QTextCursor::MoveOperation op);

    int maxBlockLength_;
    bool hasSoftBreaks_ = false;
    int softBreakSerial_ = 0;
    int changedFrom_ = -1;  // the range changed since the last settleBlocks
    int changedTo_ = -1;
};

}  // namespace minamori
