#pragma once

#include <utility>

#include "window/MultiLineTextEdit.h"

namespace minamori {

// A box that does not wrap and packs up to linesPerBlock lines into one block, joined by line
// separators (U+2028), so that filling it stays fast however many lines it holds: Qt builds one
// text block per line, and building 100,000 blocks (the provisional names of Text1) is most of
// the time such a box takes; packed, it builds a thirty-second of them. Each block counts as
// 1 + its separators lines (PackedBlockLayout), laid out or not, so that the scroll bars and
// line numbers are those of one block per line.
//
// Lines join a block while it stays within maxBlockLength characters; a longer line gets a
// block of its own. The keys, clicks, the drawing of a selected line end and undo behave as in
// a box of one block per line, also when the box is made editable.
class PackedLinesEdit : public MultiLineTextEdit {
    Q_OBJECT

public:
    PackedLinesEdit(int linesPerBlock, int maxBlockLength, QWidget* parent = nullptr);

    int lineStart(int position) const override;
    int lineEnd(int position) const override;

    // The lines in view, as [first, end), a line more at the end for one cut at the bottom.
    std::pair<int, int> linesInView() const;

    // How far apart the lines stand, in pixels: the font's line height rounded up, whatever
    // glyphs a line holds, so that rows of this height elsewhere stand level with the lines.
    int linePitch() const { return linePitch_; }

protected:
    void fill(const QString& lines) override;
    bool linesAreBlocks() const override { return false; }
    bool keyAcrossLineEnd(QKeyEvent* event) override;
    // Removes the line separator before or after the cursor as its own undo step.
    bool deleteAcrossLineEnd(bool forward) override;
    bool doubleClickHandled(int position) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool moveByWord(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode, bool remove);

    void placeLines();

    int linesPerBlock_;
    int maxBlockLength_;
    int indent_;  // blank before and after a line
    int linePitch_ = 0;
};

}  // namespace minamori
