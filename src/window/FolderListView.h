#pragma once

#include <QListView>

namespace minamori {

// The folder list's view: each row drawn as far in as its indent (FolderListModel's
// kIndentRole) says. A double-click or Enter asks to open the row's folder; a single click
// only selects it.
class FolderListView : public QListView {
    Q_OBJECT

public:
    explicit FolderListView(QWidget* parent = nullptr);

Q_SIGNALS:
    void openRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace minamori
