#include "window/RowHeightDelegate.h"

#include <utility>

namespace minamori {

RowHeightDelegate::RowHeightDelegate(std::function<int()> rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(std::move(rowHeight)) {}

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(rowHeight_());
    return size;
}

}  // namespace minamori
