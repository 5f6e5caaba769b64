/*
 * Draws each folder row shifted by the indent its model reports, and turns Enter and a left
 * double-click into openRequested with the row's number. The delegate sees to drawing and size;
 * the view only signals and opens nothing itself.
 */
#include "window/FolderListView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "window/FolderListModel.h"

namespace minamori {
namespace {

constexpr int kIndentStep = 10;  // pixels per step

class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves, so an indented row keeps its right edge and has less room for
        // its name: 3 steps in, it starts 30 pixels further right.
        indented.rect.adjust(indentOf(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indentOf(index), 0);
    }

private:
    static int indentOf(const QModelIndex& index) {
        return index.data(FolderListModel::kIndentRole).toInt() * kIndentStep;
    }
};

}  // namespace

FolderListView::FolderListView(QWidget* parent) : QListView(parent) {
    setItemDelegate(new IndentingDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row widths differ with indent and name, so one row's size cannot stand for the others.
    setUniformItemSizes(false);
}

void FolderListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentIndex().isValid()) {
        Q_EMIT openRequested(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void FolderListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        Q_EMIT openRequested(index.row());
        // Returning here keeps the base class from also sending its own double-click signals.
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

}  // namespace minamori
