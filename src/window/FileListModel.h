#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAbstractListModel>

#include "controls/FileList.h"

namespace minamori {

// The items of File1 for a list view. It takes the file list's names when told the list
// changed (reload), so that the view never sees the file list in the middle of a change. The
// names are shared, not copied: a reading of the folder puts new ones in place and leaves
// these as they are. A million names are one reset, and a view with uniform item sizes asks
// only for the rows it draws. Each name shows on one line of its own (listedNameText).
class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(const FileList& files, QObject* parent = nullptr);

    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const FileList& files_;
    std::shared_ptr<const std::vector<std::u16string>> names_ =
        std::make_shared<const std::vector<std::u16string>>();
};

}  // namespace minamori
