#include "window/MultiLineTextEdit.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "window/LinesMimeData.h"

namespace minamori {
namespace {

// Whether the document takes c for the end of a block when it is given text.
bool endsBlock(QChar c) {
    const char16_t u = c.unicode();
    if (u > u'\r' && u < 0x2029) {
        return false;  // nearly every character: one test
    }
    return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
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

// The document's raw characters from `from` on as text() has them: the block ends at
// withinLines (ascending document positions) left out, every other block end and line
// separator a "\n".
QString withPlainLineEnds(QString raw, int from, const std::vector<int>& withinLines) {
    QChar* c = raw.data();
    qsizetype kept = 0;
    auto skipped = withinLines.begin();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (skipped != withinLines.end() && *skipped - from == i) {
            ++skipped;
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

// Backspace as Qt takes it: its key sequence, or the key alone or with Shift.
bool isBackspace(QKeyEvent* event) {
    return event->matches(QKeySequence::Backspace) ||
           (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
}

// Whether a key edits the text (a box that cannot be edited leaves such keys to Qt, which lets
// them do nothing there).
bool editsText(QKeyEvent* event) {
    return event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteStartOfWord) ||
           event->matches(QKeySequence::Backspace) || event->key() == Qt::Key_Backspace ||
           event->matches(QKeySequence::Delete);
}

}  // namespace

void takeInChange(int& rangeFrom, int& rangeTo, int from, int charsRemoved, int charsAdded) {
    if (rangeFrom < 0) {
        rangeFrom = from;
        rangeTo = from + charsAdded;
        return;
    }
    rangeFrom = std::min(rangeFrom, from);
    rangeTo = std::max(rangeTo, from + charsRemoved) + charsAdded - charsRemoved;
}

MultiLineTextEdit::MultiLineTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int charsRemoved, int charsAdded) {
                takeInChange(editFrom_, editTo_, from, charsRemoved, charsAdded);
                editGrowth_ += charsAdded - charsRemoved;
            });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (quiet_) {
            return;
        }
        settleBlocks();
        recordEdit();
        Q_EMIT edited();
    });
}

void MultiLineTextEdit::changeQuietly(const std::function<void()>& change) {
    const bool wasQuiet = std::exchange(quiet_, true);
    change();
    quiet_ = wasQuiet;
}

void MultiLineTextEdit::showText(const QString& widgetText) {
    const QString lines =
        holdsOtherBlockEnds(widgetText) ? withLineFeedsOnly(widgetText) : widgetText;
    changeQuietly([&] { fill(lines); });
    lineSelection_ = QTextCursor();
    editFrom_ = -1;
    editTo_ = -1;
    editGrowth_ = 0;
    recordedCharacterCount_ = document()->characterCount();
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
    lastEdit_ = describeEdit(from, to);
}

MultiLineTextEdit::Edit MultiLineTextEdit::describeEdit(int from, int to) const {
    const int end = document()->characterCount() - 1;
    Edit edit;
    edit.from = from - static_cast<qsizetype>(blockEndsWithinLines(0, from).size());
    edit.kept = end - to - static_cast<qsizetype>(blockEndsWithinLines(to, end).size());
    edit.replacement = textBetween(from, to);
    return edit;
}

QString MultiLineTextEdit::textBetween(int from, int to) const {
    if (from >= to) {
        return {};
    }
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    return withPlainLineEnds(range.selectedText(), from, blockEndsWithinLines(from, to));
}

QString MultiLineTextEdit::text() const {
    return withPlainLineEnds(document()->toRawText(), 0,
                             blockEndsWithinLines(0, document()->characterCount() - 1));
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
    if (!linesAreBlocks() && !(isReadOnly() && editsText(event))) {
        bool handled = false;
        if (event->matches(QKeySequence::DeleteEndOfLine)) {
            deleteToEndOfLine();
            handled = true;
        } else if (isBackspace(event)) {
            handled = deleteAcrossLineEnd(false);
        } else if (event->matches(QKeySequence::Delete)) {
            handled = deleteAcrossLineEnd(true);
        } else {
            handled = keyAcrossLineEnd(event);
        }
        if (handled) {
            event->accept();
            setTextCursor(textCursor());  // shows the cursor at once, as Qt does after a key
            return;
        }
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
    if (!left || !doubleClickHandled(cursorForPosition(event->position().toPoint()).position())) {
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
    if (linesAreBlocks()) {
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
    if (linesAreBlocks() || !lineSelection_.hasSelection() ||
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

QMimeData* MultiLineTextEdit::createMimeDataFromSelection() const {
    if (linesAreBlocks()) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    return new LinesMimeData(textBetween(cursor.selectionStart(), cursor.selectionEnd()),
                             document()->defaultFont(), cursor.charFormat());
}

}  // namespace minamori
