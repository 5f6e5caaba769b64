#include "window/PairedLists.h"

#include <QEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

#include "texts/Catalogue.h"
#include "window/MarkColours.h"
#include "window/PackedLinesEdit.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// The document position where a line of the box starts; -1 past the last line.
int startOfLine(const PackedLinesEdit& text1, int line) {
    const QTextBlock block = text1.document()->findBlockByLineNumber(line);
    if (!block.isValid()) {
        return -1;
    }
    const QString text = block.text();
    qsizetype offset = 0;
    for (int skip = line - block.firstLineNumber(); skip > 0; --skip) {
        offset = text.indexOf(QChar::LineSeparator, offset);
        if (offset < 0) {
            return -1;
        }
        ++offset;
    }
    return block.position() + static_cast<int>(offset);
}

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace

PairedLists::PairedLists(QListView* file1, PackedLinesEdit* text1, MarkOf markOf)
    : QObject(text1), file1_(file1), text1_(text1), markOf_(std::move(markOf)) {
    // One row of File1 is one step of its scroll bar, as one line is of Text1's.
    file1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    marksLater_.setSingleShot(true);
    marksLater_.setInterval(0);
    connect(&marksLater_, &QTimer::timeout, this, &PairedLists::refreshMarks);
    file1FollowsLater_.setSingleShot(true);
    file1FollowsLater_.setInterval(0);
    connect(&file1FollowsLater_, &QTimer::timeout, this, [this] { followScroll(false); });

    // Each list follows the other at once: the other is not the one in the middle of a change.
    connect(file1_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { followScroll(true); });
    // Raised inside Text1's own changes (a clear or fill of its document moves the scroll bar),
    // where new extra selections would free cursors the document is still adjusting.
    connect(text1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        followScroll(false);
        refreshMarksLater();
    });
    connect(text1_, &QPlainTextEdit::textChanged, this, &PairedLists::refreshMarksLater);
    // File1's current row changes inside File1's own work, which leaves Text1 alone.
    connect(file1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PairedLists::refreshMarks);
    // Raised in the middle of File1's layout: its scroll bar is set once the layout is done.
    connect(file1_->verticalScrollBar(), &QScrollBar::rangeChanged, &file1FollowsLater_,
            qOverload<>(&QTimer::start));
    text1Viewport_ = text1_->viewport();
    text1Viewport_->installEventFilter(this);
    text1_->installEventFilter(this);  // a new palette marks in its colours
}

void PairedLists::followScroll(bool fromFile1) {
    if (following_) {
        return;
    }
    // setValue signals back before it returns. Without the flag, a box at 120 facing a list that
    // ends at 100 would be pulled back to 100.
    following_ = true;
    QScrollBar* from = fromFile1 ? file1_->verticalScrollBar() : text1_->verticalScrollBar();
    QScrollBar* to = fromFile1 ? text1_->verticalScrollBar() : file1_->verticalScrollBar();
    to->setValue(from->value());
    following_ = false;
}

int PairedLists::lineAt(const PackedLinesEdit& text1, int position) {
    const QTextBlock block = text1.document()->findBlock(position);
    const QString text = block.text();
    // Counts the separators before the position, so a position on a separator still belongs to the
    // line it ends.
    const auto inBlock = static_cast<qsizetype>(position - block.position());
    return block.firstLineNumber() +
           static_cast<int>(
               QStringView(text).first(std::min(inBlock, text.size())).count(QChar::LineSeparator));
}

void PairedLists::refreshMarksLater() {
    if (!marksLater_.isActive()) {
        marksLater_.start();
    }
}

void PairedLists::refreshMarks() {
    marksLater_.stop();  // up to date from here on
    const QModelIndex current = file1_->currentIndex();
    const int currentLine = current.isValid() ? current.row() : -1;
    const QPalette& palette = text1_->palette();
    QList<QTextEdit::ExtraSelection> marks;
    const auto mark = [&](int line, const QColor& colour) {
        const int start = startOfLine(*text1_, line);
        if (start < 0) {
            return;
        }
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(text1_->document());
        selection.cursor.setPosition(start);
        selection.format.setBackground(colour);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(selection);
    };
    if (!text1_->document()->isEmpty()) {
        const auto [first, end] = text1_->linesInView();
        for (int line = first; line < end; ++line) {
            switch (markOf_(line)) {
                case LineMark::Numbered:
                    mark(line, numberedLineColour(palette));
                    break;
                case LineMark::KeepsItsName:
                    mark(line, keptNameLineColour(palette));
                    break;
                case LineMark::Plain:
                    break;
            }
        }
        if (currentLine >= 0) {
            mark(currentLine, withAlpha(palette.color(QPalette::Highlight), 64));
        }
    }
    if (marks.isEmpty() && text1_->extraSelections().isEmpty()) {
        return;  // nothing to mark, nothing marked: the box is left alone
    }
    text1_->setExtraSelections(marks);
}

bool PairedLists::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is compared as it was when the filter was installed: its events still come
    // while Text1 is being destroyed, when Text1 may no longer be asked for anything.
    if (event->type() == QEvent::PaletteChange && watched == text1_) {
        refreshMarksLater();
    }
    if (event->type() == QEvent::ToolTip && watched == text1Viewport_) {
        showWhatTheMarkMeans(*static_cast<QHelpEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == text1Viewport_) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && !text1_->textCursor().hasSelection()) {
            const int line = lineAt(
                *text1_, text1_->cursorForPosition(release->position().toPoint()).position());
            const QModelIndex row = file1_->model()->index(line, 0);
            if (row.isValid()) {
                file1_->setCurrentIndex(row);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void PairedLists::showWhatTheMarkMeans(const QHelpEvent& help) {
    const QTextCursor at = text1_->cursorForPosition(help.pos());
    const int line = lineAt(*text1_, at.position());
    // The nearest line is not the one under the pointer below the last line.
    const QRect lineRect = text1_->cursorRect(at);
    const char16_t* meaning = nullptr;
    if (!text1_->document()->isEmpty() && help.pos().y() >= lineRect.top() &&
        help.pos().y() <= lineRect.bottom()) {
        switch (markOf_(line)) {
            case LineMark::Numbered:
                meaning = kNumberedLineToolTip;
                break;
            case LineMark::KeepsItsName:
                meaning = kKeptNameLineToolTip;
                break;
            case LineMark::Plain:
                break;
        }
    }
    if (meaning == nullptr) {
        QToolTip::hideText();
        return;
    }
    const QRect band(0, lineRect.top(), text1_->viewport()->width(), lineRect.height());
    QToolTip::showText(help.globalPos(), toQString(meaning), text1_->viewport(), band);
}

}  // namespace minamori
