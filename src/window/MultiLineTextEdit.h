#pragma once

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointF>
#include <QTextCursor>

namespace minamori {

// What the two multi-line boxes share: a box that keeps its document in blocks of its own
// choosing (PackedLinesEdit, SoftBreakEdit) while it behaves as a box that holds one block per
// line.
//
// Here: the text in and out (lines ended by "\n", whatever the blocks), the report of each edit
// the user makes, selection by lines (a triple click selects one line, and dragging or
// Shift-clicking after it extends by lines), copying as lines, Ctrl+K, and a read-only box that
// refuses an input method's text. A box says where its lines start and end, and takes the keys
// that cross a line end or a block edge; what it leaves to Qt stays Qt's.
class MultiLineTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    // What an edit changed in text(): the characters from `from` up to the last `kept` were
    // replaced by `replacement` (lines ended by "\n", as text() has them); the characters
    // before and after are those of text() before the edit.
    struct Edit {
        qsizetype from = 0;
        qsizetype kept = 0;
        QString replacement;
    };

    // Replaces the text, clearing the undo history and putting the cursor at the start, as
    // setPlainText does. The lines of widgetText are separated by "\n" (a CR, U+2029, U+FDD0 or
    // U+FDD1 ends a line as well: the document takes each of them for a block end).
    void showText(const QString& widgetText);

    // The text, lines separated by "\n", whatever blocks hold them.
    QString text() const;

    // The line around position, as text() has it: its first position, and the position of the
    // line end after it (or of the end of the text).
    virtual int lineStart(int position) const = 0;
    virtual int lineEnd(int position) const = 0;

    // The last edit, while edited() is being sent: the part of the document that Qt reported
    // changed, a few characters at most for a keystroke; the whole text where the reports do
    // not add up to the change of the document's length.
    const Edit& lastEdit() const { return lastEdit_; }

    // Deletes from the cursor to the end of its line, as Ctrl+K does on desktops whose key
    // scheme binds it (QKeySequence::DeleteEndOfLine).
    void deleteToEndOfLine();

Q_SIGNALS:
    // The user changed the text (typing, deleting, pasting, undo...), after the box has set
    // its blocks right; not sent for showText.
    void edited();

protected:
    explicit MultiLineTextEdit(QWidget* parent);

    // Fills the document with lines (ended by "\n" only) in the box's blocks, as showText
    // asks; no edit is reported meanwhile.
    virtual void fill(const QString& lines) = 0;

    // Whether every line is a block of its own just now: the box then leaves keys, clicks and
    // copies to Qt.
    virtual bool linesAreBlocks() const = 0;

    // The positions, ascending, of the block ends from `from` up to `to` that are no line
    // ends; none where every block end ends a line.
    virtual std::vector<int> blockEndsWithinLines(int /*from*/, int /*to*/) const { return {}; }

    // Sets the blocks right after an edit of the user, before the edit is reported.
    virtual void settleBlocks() {}

    // The edit that Qt reported in the document's range [from, to), as text() sees it.
    virtual Edit describeEdit(int from, int to) const;

    // A key that moves or edits across a line end or a block edge, handled here as in a box of
    // one block per line; false to leave it to Qt. Only asked while !linesAreBlocks(), and in
    // a read-only box only for keys that do not edit; Backspace and Delete come to
    // deleteAcrossLineEnd instead.
    virtual bool keyAcrossLineEnd(QKeyEvent* event) = 0;

    // Backspace (forward false) or Delete at the cursor, where the character to delete lies
    // across a line end or a block edge; false to leave it to Qt.
    virtual bool deleteAcrossLineEnd(bool forward) = 0;

    // A double click at position that the box handled itself (as Qt would in a block of its
    // own); false to leave it to Qt.
    virtual bool doubleClickHandled(int /*position*/) { return false; }

    // The document's characters from `from` to `to` as text() has them.
    QString textBetween(int from, int to) const;

    // Runs a change of the document that is no edit of the user: none is reported for it.
    void changeQuietly(const std::function<void()>& change);

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void recordEdit();
    void selectLines(int position);
    QTextCursor linesFromTripleClickTo(int position) const;
    void keepScrollPosition(const std::function<void()>& action);

    bool quiet_ = false;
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

// The range [rangeFrom, rangeTo) grown to take in a change the document reported: from the
// lower start to the higher end, the end moved by the change of length where the change lies
// before it. An empty range (rangeFrom < 0) becomes the change.
void takeInChange(int& rangeFrom, int& rangeTo, int from, int charsRemoved, int charsAdded);

}  // namespace minamori
