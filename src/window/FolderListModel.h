#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QIcon>

#include "controls/FolderList.h"

namespace minamori {

// The rows of the classic folder list: the folders from the root down to the one shown, each
// one step further in, then the subfolders of the folder shown, one step further still. Names
// come from the platform layer as they are, including those that are not valid UTF-8, and
// show on one line each (listedNameText).
class FolderListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kIndentRole = Qt::UserRole + 1;  // int: steps in from the left

    explicit FolderListModel(const FolderList& folders, QObject* parent = nullptr);

    void reload();

    // The folder that a row opens: an ancestor (or the folder shown) or a subfolder.
    std::u16string pathOfRow(int row) const;

    // The row of the folder shown.
    int currentFolderRow() const { return static_cast<int>(ancestors_.size()) - 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const FolderList& folders_;
    std::vector<std::u16string> ancestors_;   // paths, from the root to the folder shown
    std::vector<std::u16string> subfolders_;  // names
    QIcon openFolder_;
    QIcon closedFolder_;
};

// The folders from the root down to an absolute folder path: "/a/b" gives "/", "/a", "/a/b";
// "" gives none.
std::vector<std::u16string> ancestorPaths(const std::u16string& folder);

}  // namespace minamori
