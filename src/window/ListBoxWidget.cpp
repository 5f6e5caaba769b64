#include "window/ListBoxWidget.h"

#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>

namespace minamori {

ListBoxWidget::ListBoxWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickedRow_ = index.row(); });
}

int ListBoxWidget::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
    const int before = selectedRow();
    if (event->matches(QKeySequence::Delete) && event->modifiers() == Qt::NoModifier) {
        if (before >= 0) {
            Q_EMIT rowDeleteRequested(before);
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    const int after = selectedRow();
    if (after >= 0 && after != before) {
        Q_EMIT rowChosenByKey(after);
    }
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The release that ends a double-click is no click of its own: the first click of the
    // pair has been told already, and the double-click may have removed the item.
    releaseEndsDoubleClick_ = true;
    // Qt tells of the double-click in the middle of its own handling of it, which goes on with
    // the item: the row is told once that is over.
    doubleClickedRow_ = -1;
    QListWidget::mouseDoubleClickEvent(event);
    const int row = std::exchange(doubleClickedRow_, -1);
    if (row >= 0) {
        Q_EMIT rowDoubleClicked(row);
    }
}

void ListBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Pressed on one item and released on another, the selection followed the mouse: the
    // click is on the item under it, which is the selected one.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && selectionModel()->isSelected(index)) {
        Q_EMIT rowClicked(index.row());
    }
}

}  // namespace minamori
