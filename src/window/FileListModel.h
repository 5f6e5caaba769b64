#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "controls/FileList.h"

namespace minamori {

// The items of File1 for a list view. It copies the names when told the file list changed
// (reload), so that the view never sees the file list in the middle of a change; 100,000
// names are one reset, and a view with uniform item sizes draws only what is visible. Each
// name shows on one line of its own (listedNameText).
class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(const FileList& files, QObject* parent = nullptr);

    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const FileList& files_;
    QStringList names_;
};

}  // namespace minamori
