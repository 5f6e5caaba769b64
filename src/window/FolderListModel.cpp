/*
 * Joins two lists into one run of rows: first the folders on the path from the root down, then the
 * subfolders of the last of them. reload takes both from the folder list inside one model reset.
 * data and pathOfRow split a row number at the same place, ancestors_.size(), and must stay in
 * step.
 */
#include "window/FolderListModel.h"

#include <QApplication>
#include <QStyle>

#include "platform/Path.h"
#include "window/WidgetText.h"

namespace minamori {

std::vector<std::u16string> ancestorPaths(const std::u16string& folder) {
    if (folder.empty()) {
        return {};  // nothing shown yet
    }
    std::vector<std::u16string> paths{u"/"};
    // For "/a/b", start goes 1, 3, 5: "/a" ends at the slash at 2, "/a/b" at the end of the text.
    // For "/" the loop does not run.
    for (std::size_t start = 1; start < folder.size();) {
        std::size_t end = folder.find(u'/', start);
        if (end == std::u16string::npos) {
            end = folder.size();
        }
        paths.push_back(folder.substr(0, end));
        start = end + 1;
    }
    return paths;
}

FolderListModel::FolderListModel(const FolderList& folders, QObject* parent)
    : QAbstractListModel(parent),
      folders_(folders),
      openFolder_(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)),
      closedFolder_(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon)) {}

void FolderListModel::reload() {
    beginResetModel();
    ancestors_ = ancestorPaths(folders_.path());
    subfolders_ = folders_.subfolders();
    endResetModel();
}

// Needs a row from 0 to rowCount() - 1, which is not checked here. With 3 ancestors, row 4 is
// subfolders_[1], joined to the path of the folder shown.
std::u16string FolderListModel::pathOfRow(int row) const {
    const auto ancestorCount = static_cast<int>(ancestors_.size());
    if (row < ancestorCount) {
        return ancestors_[static_cast<std::size_t>(row)];
    }
    return joinPath(ancestors_.back(), subfolders_[static_cast<std::size_t>(row - ancestorCount)]);
}

int FolderListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(ancestors_.size() + subfolders_.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const bool isAncestor = row < ancestors_.size();
    switch (role) {
        case Qt::DisplayRole: {
            if (!isAncestor) {
                return listedNameText(subfolders_[row - ancestors_.size()]);
            }
            const std::u16string& path = ancestors_[row];
            // The root shows whole, since nothing follows its last slash; "/a/b" shows as "b".
            return listedNameText(row == 0 ? path : path.substr(path.rfind(u'/') + 1));
        }
        case Qt::DecorationRole:
            return isAncestor ? openFolder_ : closedFolder_;
        case kIndentRole:
            // For "/a/b" the ancestors get 0, 1 and 2, and every subfolder 3.
            return static_cast<int>(isAncestor ? row : ancestors_.size());
        default:
            return {};
    }
}

}  // namespace minamori
