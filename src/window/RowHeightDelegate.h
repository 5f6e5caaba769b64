#pragma once

#include <functional>

#include <QStyledItemDelegate>

namespace minamori {

// Items drawn as QStyledItemDelegate draws them, each as high as rowHeight tells, whatever its
// text: rows that stand level with the lines of a text box beside them (File1 with Text1).
class RowHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    RowHeightDelegate(std::function<int()> rowHeight, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int()> rowHeight_;
};

}  // namespace minamori
