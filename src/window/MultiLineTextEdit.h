#pragma once

#include <utility>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointF>
#include <QTextCursor>

namespace minamori {

// A multi-line text box that keeps its document in few blocks of bounded length, so that
// filling it, laying it out and typing into it stay fast whatever the text, while it behaves
// as a box that holds one block per line.
//
// Qt builds one text block per line and lays out a whole block at a time, and both costs
// decide how the box feels:
// - Many short lines (the 100,000 provisional names of Text1): building 100,000 blocks is
//   most of the time the box takes. A packed box puts up to linesPerBlock lines into one
//   block, joined by line separators (U+2028), so that it builds a thirty-second of them. Only
//   for a box that does not wrap: each block then counts 1 + its separators as lines
//   (PackedBlockLayout), laid out or not.
// - One very long line (a list file of one line of megabytes, in Text2): laying out a
//   wrapped block grows with the square of its length when it has no blanks. A line longer
//   than maxBlockLength is cut into blocks of at most that length, joined by soft breaks that
//   exist only in the box: a block format property tells which block goes on the line of the
//   block before it. Qt lays out the few blocks in view, and a keystroke lays out one again.
//
// What the user sees and does stays that of one block per line: Home, End, the arrows,
// PageUp/PageDown, Backspace and Delete, Ctrl with the arrows, Backspace and Delete, Ctrl+K
// (where the desktop binds it), typing, Return, undo and redo, clicks, double and triple
// clicks (a triple click selects one line, and dragging or Shift-clicking after it extends by
// lines), copying, and the scroll bars. text() and the clipboard never hold a soft break, and
// give every line separator as "\n".
class MultiLineTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    struct Shape {
        int linesPerBlock;   // 1: every line a block of its own
        int maxBlockLength;  // characters, line separators included
    };

    // What an edit changed in text(): the characters from `from` up to the last `kept` were
    // replaced by `replacement` (lines ended by "\n", as text() has them); the characters
    // before and after are those of text() before the edit.
    struct Edit {
        qsizetype from = 0;
        qsizetype kept = 0;
        QString replacement;
    };

    explicit MultiLineTextEdit(Shape shape, QWidget* parent = nullptr);

    // Replaces the text, clearing the undo history and putting the cursor at the start, as
    // setPlainText does. The lines of widgetText are separated by "\n" (a CR, U+2029, U+FDD0 or
    // U+FDD1 ends a line as well: the document takes each of them for a block end).
    void showText(const QString& widgetText);

    // The text, lines separated by "\n": the line separators and block ends as "\n", soft
    // breaks left out.
    QString text() const;

    // The line around position, as text() has it: its first position, and the position of the
    // line end after it (or of the end of the text).
    int lineStart(int position) const;
    int lineEnd(int position) const;

    // The last edit, while edited() is being sent: the part of the document that Qt reported
    // changed, a few characters at most for a keystroke; the whole text where the reports do
    // not add up to the change of the document's length.
    const Edit& lastEdit() const { return lastEdit_; }

    // The lines in view of a box that does not wrap, as [first, end), a line more at the end
    // for one cut at the bottom.
    std::pair<int, int> linesInView() const;

    // Deletes from the cursor to the end of its line, as Ctrl+K does on desktops whose key
    // scheme binds it (QKeySequence::DeleteEndOfLine).
    void deleteToEndOfLine();

Q_SIGNALS:
    // The user changed the text (typing, deleting, pasting, undo...), after the box has set
    // its blocks right; not sent for showText.
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool packed() const { return shape_.linesPerBlock > 1; }
    bool continuesLine(const QTextBlock& block) const;
    bool editAcrossLineEnd(QKeyEvent* event);
    bool moveByWord(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode, bool remove);
    bool removeLineSeparator(bool forward);
    bool stepOverSoftBreak(bool forward, QTextCursor::MoveMode mode);
    bool deleteAcrossSoftBreak(bool forward);
    // Moves the cursor, standing at a soft break, over it and over any empty pieces of the line
    // beyond, to just before the next character in that direction; false where no soft break is.
    bool crossSoftBreaks(QTextCursor& cursor, bool forward) const;
    void settleSoftBreaks();
    void recordEdit();
    int softBreaksBefore(int position) const;
    int softBreaksFrom(int position) const;
    QString textBetween(int from, int to) const;
    void selectLines(int position);
    QTextCursor linesFromTripleClickTo(int position) const;
    void keepScrollPosition(const std::function<void()>& action);

    Shape shape_;
    bool hasSoftBreaks_ = false;
    int softBreakSerial_ = 0;
    int changedFrom_ = -1;  // the range changed since the last settleSoftBreaks
    int changedTo_ = -1;
    bool settling_ = false;
    // The range changed since the last edit or showText, and the change of the document's
    // length; the document's length then.
    int editFrom_ = -1;
    int editTo_ = -1;
    int editGrowth_ = 0;
    int recordedCharacterCount_ = 1;
    Edit lastEdit_;

    // The triple click, as QWidgetTextControl tells it apart: a press soon after a double
    // click, near its point. lineSelection_ is the line it selected, kept while the control
    // keeps its own (it extends that by blocks, this box by lines).
    QElapsedTimer tripleClickTimer_;
    QPointF tripleClickPoint_;
    QTextCursor lineSelection_;
    bool pressMayStartDrag_ = false;
};

}  // namespace minamori
