#include "window/SoftBreakEdit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace minamori {
namespace {

// The block format property of a block that goes on the line of the block before it. Its
// value is a number of its own for each soft break: Return and a paste of several lines split
// a block and give the new block the format of the old one, so a second block with the same
// number is such a copy, and starts a line of its own.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 1;

// Where to cut a line that goes on beyond limit (> from): at limit, or before it where a
// grapheme cluster (a surrogate pair, a base and its marks) would be cut in two.
qsizetype cutPosition(const QString& text, qsizetype from, qsizetype limit) {
    if (text[limit].unicode() < 0x300 && text[limit - 1].unicode() < 0x300) {
        return limit;  // no cluster joins two characters of the first blocks of Unicode
    }
    constexpr qsizetype kWindow = 32;
    const qsizetype windowStart = std::max(from, limit - kWindow);
    const qsizetype windowEnd = std::min(text.size(), limit + kWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + windowStart,
                               windowEnd - windowStart);
    finder.setPosition(limit - windowStart);
    if (!finder.isAtBoundary()) {
        finder.toPreviousBoundary();
    }
    const qsizetype cut = windowStart + finder.position();
    return finder.position() > 0 && cut > from ? cut : limit;
}

bool holdsLineLongerThan(const QString& lines, qsizetype maxLength) {
    for (qsizetype start = 0;;) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0) {
            end = lines.size();
        }
        if (end - start > maxLength) {
            return true;
        }
        if (end == lines.size()) {
            return false;
        }
        start = end + 1;
    }
}

// The lines (ended by "\n") a block each, lines longer than maxLength cut into several;
// continuations gets the numbers of the blocks that go on the line of the block before them.
QString cutIntoBlocks(const QString& lines, qsizetype maxLength, std::vector<int>& continuations) {
    QString blocks;
    blocks.reserve(lines.size() + lines.size() / maxLength + 1);
    int block = 0;
    const QChar* text = lines.constData();
    for (qsizetype start = 0;;) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0) {
            end = lines.size();
        }
        if (start > 0) {
            blocks += u'\n';
            ++block;
        }
        qsizetype from = start;
        while (end - from > maxLength) {
            const qsizetype cut = cutPosition(lines, from, from + maxLength);
            blocks.append(text + from, cut - from);
            blocks += u'\n';
            continuations.push_back(++block);
            from = cut;
        }
        blocks.append(text + from, end - from);
        if (end == lines.size()) {
            return blocks;
        }
        start = end + 1;
    }
}

}  // namespace

SoftBreakEdit::SoftBreakEdit(int maxBlockLength, QWidget* parent)
    : MultiLineTextEdit(parent), maxBlockLength_(maxBlockLength) {
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int charsRemoved, int charsAdded) {
                takeInChange(changedFrom_, changedTo_, from, charsRemoved, charsAdded);
            });
}

void SoftBreakEdit::fill(const QString& lines) {
    hasSoftBreaks_ = holdsLineLongerThan(lines, maxBlockLength_);
    if (!hasSoftBreaks_) {
        setPlainText(lines);
        changedFrom_ = -1;
        changedTo_ = -1;
        return;
    }
    std::vector<int> continuations;  // the numbers of the blocks that go on a line
    setPlainText(cutIntoBlocks(lines, maxBlockLength_, continuations));
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock current = doc->firstBlock();
    int number = 0;
    for (const int continuation : continuations) {
        for (; number < continuation; ++number) {
            current = current.next();
        }
        QTextBlockFormat format = current.blockFormat();
        format.setProperty(kSoftBreakProperty, ++softBreakSerial_);
        cursor.setPosition(current.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    changedFrom_ = -1;
    changedTo_ = -1;
}

bool SoftBreakEdit::continuesLine(const QTextBlock& block) const {
    // The first block goes on no line: it may take the format of a later block when the text
    // from the start into that block is deleted.
    return hasSoftBreaks_ && block.isValid() && block.position() > 0 &&
           block.blockFormat().hasProperty(kSoftBreakProperty);
}

std::vector<int> SoftBreakEdit::blockEndsWithinLines(int from, int to) const {
    std::vector<int> softBreaks;
    if (!hasSoftBreaks_) {
        return softBreaks;
    }
    for (QTextBlock block = document()->findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (continuesLine(block) && block.position() > from) {
            softBreaks.push_back(block.position() - 1);
        }
    }
    return softBreaks;
}

MultiLineTextEdit::Edit SoftBreakEdit::describeEdit(int from, int to) const {
    if (!hasSoftBreaks_) {
        return MultiLineTextEdit::describeEdit(from, to);
    }
    // Whether a block end is a soft break is a property of the block after it, whose change Qt
    // reports from the block's start: the block end before it is taken in.
    const int end = document()->characterCount() - 1;
    return MultiLineTextEdit::describeEdit(std::max(0, from - 1), std::min(end, to + 1));
}

int SoftBreakEdit::lineStart(int position) const {
    QTextBlock block = document()->findBlock(position);
    while (continuesLine(block)) {
        block = block.previous();
    }
    return block.position();
}

int SoftBreakEdit::lineEnd(int position) const {
    QTextBlock block = document()->findBlock(position);
    while (continuesLine(block.next())) {
        block = block.next();
    }
    return block.position() + block.length() - 1;
}

bool SoftBreakEdit::keyAcrossLineEnd(QKeyEvent* event) {
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        return deleteWordBeyondSoftBreak(QTextCursor::NextWord);
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        return deleteWordBeyondSoftBreak(QTextCursor::PreviousWord);
    }
    if (event->matches(QKeySequence::MoveToNextChar)) {
        return stepOverSoftBreak(true, QTextCursor::MoveAnchor);
    }
    if (event->matches(QKeySequence::SelectNextChar)) {
        return stepOverSoftBreak(true, QTextCursor::KeepAnchor);
    }
    if (event->matches(QKeySequence::MoveToPreviousChar)) {
        return stepOverSoftBreak(false, QTextCursor::MoveAnchor);
    }
    if (event->matches(QKeySequence::SelectPreviousChar)) {
        return stepOverSoftBreak(false, QTextCursor::KeepAnchor);
    }
    return false;
}

bool SoftBreakEdit::deleteWordBeyondSoftBreak(QTextCursor::MoveOperation op) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        return false;  // Qt deletes the selection alone
    }
    // A word deletion at a soft break deletes the word beyond it, not the break alone.
    QTextCursor probe(document());
    probe.setPosition(cursor.position());
    if (!crossSoftBreaks(probe, op == QTextCursor::NextWord)) {
        return false;
    }
    probe.movePosition(op);
    cursor.setPosition(probe.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

bool SoftBreakEdit::stepOverSoftBreak(bool forward, QTextCursor::MoveMode mode) {
    QTextCursor cursor = textCursor();
    if (mode == QTextCursor::MoveAnchor && cursor.hasSelection()) {
        return false;
    }
    // The end of one block and the start of the next are one place in the line: a step
    // across a soft break goes on to the character beyond it, as in a wrapped line.
    QTextCursor probe(document());
    probe.setPosition(cursor.position());
    if (!crossSoftBreaks(probe, forward)) {
        return false;
    }
    probe.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    cursor.setPosition(probe.position(), mode);
    setTextCursor(cursor);
    return true;
}

bool SoftBreakEdit::deleteAcrossLineEnd(bool forward) {
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        return false;
    }
    // The character beyond the soft breaks, over pieces of the line that are empty.
    QTextCursor edit(document());
    edit.setPosition(cursor.position());
    if (!crossSoftBreaks(edit, forward)) {
        return false;
    }
    if (forward) {
        edit.deleteChar();
    } else {
        edit.deletePreviousChar();
    }
    return true;
}

bool SoftBreakEdit::crossSoftBreaks(QTextCursor& cursor, bool forward) const {
    const auto atSoftBreak = [&] {
        return forward ? cursor.atBlockEnd() && continuesLine(cursor.block().next())
                       : cursor.atBlockStart() && continuesLine(cursor.block());
    };
    if (!atSoftBreak()) {
        return false;
    }
    while (atSoftBreak()) {
        cursor.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    }
    return true;
}

void SoftBreakEdit::settleBlocks() {
    const int from = changedFrom_;
    const int to = changedTo_;
    changedFrom_ = -1;
    changedTo_ = -1;
    if (!hasSoftBreaks_ || from < 0) {
        return;
    }
    QTextDocument* doc = document();
    QTextBlock block = doc->findBlock(from);
    if (block.previous().isValid()) {
        block = block.previous();
    }
    const QTextBlock last = doc->findBlock(std::min(to, doc->characterCount() - 1)).next();
    std::vector<int> copies;
    QVariant previousNumber;
    for (; block.isValid(); block = block.next()) {
        const QVariant number = block.blockFormat().property(kSoftBreakProperty);
        if (number.isValid() && number == previousNumber) {
            copies.push_back(block.position());
        }
        previousNumber = number;
        if (block == last) {
            break;
        }
    }
    if (copies.empty()) {
        return;
    }
    // Part of the user's edit for undo and redo.
    changeQuietly([&] {
        QTextCursor cursor(doc);
        cursor.joinPreviousEditBlock();
        for (const int position : copies) {
            cursor.setPosition(position);
            QTextBlockFormat format = cursor.blockFormat();
            format.clearProperty(kSoftBreakProperty);
            cursor.setBlockFormat(format);
        }
        cursor.endEditBlock();
    });
    changedFrom_ = -1;
    changedTo_ = -1;
}

}  // namespace minamori
