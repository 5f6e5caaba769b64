/*
 * Gives a view the file list's names from a shared snapshot: reload swaps in the current one
 * inside a model reset, and the row count and texts are read from it alone.
 */
#include "window/FileListModel.h"

#include "window/WidgetText.h"

namespace minamori {

FileListModel::FileListModel(const FileList& files, QObject* parent)
    : QAbstractListModel(parent), files_(files) {}

void FileListModel::reload() {
    beginResetModel();
    names_ = files_.sharedItems();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat list, and rows have no children.
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(names_->size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= names_->size() ||
        role != Qt::DisplayRole) {
        return {};
    }
    return listedNameText((*names_)[static_cast<std::size_t>(index.row())]);
}

}  // namespace minamori
