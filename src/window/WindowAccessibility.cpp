#include "window/WindowAccessibility.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QWindow>

#include "texts/Catalogue.h"
#include "window/FolderListModel.h"
#include "window/FolderListView.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// Form1: a frame, as a window of a file manager is.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// Label9, the list number, as a value: its name is its label's (Label10, its buddy).
class ListNumberAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ListNumberAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return label()->text().toInt(); }
    void setCurrentValue(const QVariant& /*value*/) override {}  // shown, not set here
    QVariant maximumValue() const override { return 20; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

// Drive1: named by its role; the volume shown is its description. Its list of volumes is its
// child, as in Qt's own account.
class DriveListAccessible : public QAccessibleWidget {
public:
    explicit DriveListAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Description:
            case QAccessible::Value:
                return box()->currentText();
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == box()->view() ? 0 : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// One folder of Dir1.
class FolderItemAccessible : public QAccessibleInterface {
public:
    FolderItemAccessible(QListView* view, int row) : view_(view), row_(row) {}

    bool isValid() const override { return view_ != nullptr && row_ < view_->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ == nullptr ? nullptr : view_->window()->windowHandle();
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name:
                return index().data(Qt::DisplayRole).toString();
            case QAccessible::Description:
                return toQString(folderLevelText(level()));
            default:
                return {};
        }
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect place = view_->visualRect(index());
        return {view_->viewport()->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = view_->selectionModel()->isSelected(index());
        state.focused = view_->hasFocus() && view_->currentIndex() == index();
        const bool shown = view_->viewport()->rect().intersects(view_->visualRect(index()));
        state.invisible = !shown;
        state.offscreen = !shown;
        // The folders from the root down to the one shown are open; a subfolder can be opened.
        state.expandable = true;
        state.expanded = row_ <= currentFolderRow();
        return state;
    }

private:
    QModelIndex index() const { return view_->model()->index(row_, 0); }
    int level() const { return index().data(FolderListModel::kIndentRole).toInt() + 1; }
    int currentFolderRow() const {
        const auto* rows = qobject_cast<const FolderListModel*>(view_->model());
        return rows == nullptr ? -1 : rows->currentFolderRow();
    }

    QPointer<QListView> view_;
    int row_;
};

// Dir1: a tree of its folders, one child per row (the order Qt's focus and selection events
// count in). The items are made when asked for and dropped when the rows change.
class FolderTreeAccessible : public QAccessibleWidget {
public:
    explicit FolderTreeAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::Tree) {
        const auto drop = [this] { dropItems(); };
        QAbstractItemModel* model = view->model();
        for (const auto& signal :
             {QObject::connect(model, &QAbstractItemModel::modelReset, view, drop),
              QObject::connect(model, &QAbstractItemModel::rowsInserted, view, drop),
              QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, drop),
              QObject::connect(model, &QAbstractItemModel::layoutChanged, view, drop)}) {
            connections_.append(signal);
        }
    }
    ~FolderTreeAccessible() override {
        for (const auto& connection : connections_) {
            QObject::disconnect(connection);
        }
        dropItems();
    }

    int childCount() const override { return view()->model()->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        auto found = items_.constFind(index);
        if (found == items_.cend()) {
            found = items_.insert(index, QAccessible::registerAccessibleInterface(
                                             new FolderItemAccessible(view(), index)));
        }
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                return it.key();
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    QListView* view() const { return static_cast<QListView*>(widget()); }
    void dropItems() {
        for (const QAccessible::Id id : std::as_const(items_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        items_.clear();
    }

    mutable QHash<int, QAccessible::Id> items_;
    QList<QMetaObject::Connection> connections_;
};

QAccessibleInterface* windowAccessible(const QString& /*key*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const QString name = widget->objectName();
    if (name == u"Form1" && widget->isWindow()) {
        return new WindowAccessible(widget);
    }
    if (name == u"Label9") {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return new ListNumberAccessible(label);
        }
    }
    if (name == u"Drive1") {
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            return new DriveListAccessible(box);
        }
    }
    if (auto* folders = qobject_cast<FolderListView*>(widget); folders != nullptr) {
        if (folders->model() != nullptr) {
            return new FolderTreeAccessible(folders);
        }
    }
    return nullptr;
}

}  // namespace

void installWindowAccessibility(QWidget* window) {
    static const bool installed = (QAccessible::installFactory(windowAccessible), true);
    static_cast<void>(installed);
    QList<QWidget*> accounted{window};
    for (const char* name : {"Label9", "Drive1", "Dir1"}) {
        accounted.append(window->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    for (QWidget* widget : accounted) {
        if (widget != nullptr) {
            QAccessible::deleteAccessibleInterface(
                QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
        }
    }
}

}  // namespace minamori
