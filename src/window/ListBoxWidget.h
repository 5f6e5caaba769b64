#pragma once

#include <QListWidget>

namespace minamori {

// The list box's widget. It tells apart what the user does from what merely happens to the
// selection: rowClicked for a left-button click released on an item (the item selected before
// or not), rowChosenByKey when a key moved the selection to another item (the arrow keys,
// Home, End, typing the start of an item). Focus arriving by Tab makes Qt set a current row
// but selects nothing and raises neither signal. rowDoubleClicked comes once Qt has handled the
// double-click on an item, so that its handler may remove the item. The Delete key on a
// selected item asks for what a double-click on it does (rowDeleteRequested).
class ListBoxWidget : public QListWidget {
    Q_OBJECT

public:
    explicit ListBoxWidget(QWidget* parent = nullptr);

    int selectedRow() const;  // -1 when nothing is selected

Q_SIGNALS:
    void rowClicked(int row);
    void rowChosenByKey(int row);
    void rowDoubleClicked(int row);
    void rowDeleteRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool releaseEndsDoubleClick_ = false;
    int doubleClickedRow_ = -1;  // the row Qt told of, while it handles a double-click
};

}  // namespace minamori
