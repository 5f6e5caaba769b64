#include "window/FileListModel.h"

#include "window/WidgetText.h"

namespace minamori {

FileListModel::FileListModel(const FileList& files, QObject* parent)
    : QAbstractListModel(parent), files_(files) {}

void FileListModel::reload() {
    beginResetModel();
    names_.clear();
    names_.reserve(static_cast<qsizetype>(files_.items().size()));
    for (const auto& name : files_.items()) {
        names_.append(listedNameText(name));
    }
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size() || role != Qt::DisplayRole) {
        return {};
    }
    return names_.at(index.row());
}

}  // namespace minamori
