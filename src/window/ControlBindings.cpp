#include "window/ControlBindings.h"

#include <memory>
#include <vector>

#include <QMetaObject>
#include <QSignalBlocker>

#include "platform/PlatformError.h"
#include "window/FileListModel.h"
#include "window/FolderListModel.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// The model counts 1 as checked and 2 as mixed, while Qt numbers these two states the other way
// round, so a plain cast would swap them.
Qt::CheckState checkStateOf(int value) {
    switch (value) {
        case 1:
            return Qt::Checked;
        case 2:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

void selectRow(QListWidget* widget, int row) {
    // Keeps a selection set by the program from coming back through itemSelectionChanged into the
    // model's list index.
    const QSignalBlocker blocker(widget);
    // Qt keeps the current row and the selection apart, so both are cleared when the model has no
    // selected item.
    if (row < 0) {
        widget->setCurrentRow(-1);
        widget->clearSelection();
        return;
    }
    widget->setCurrentRow(row);
}

void openFolder(FolderList& model, const std::u16string& path) {
    // A copy, because the comparison below needs the old path after setPath has run.
    const std::u16string before = model.path();
    try {
        model.setPath(path);
    } catch (const PlatformError&) {
        // An unchanged path means that the folder itself did not open, and the error ends here. A
        // changed path means that the failure came later, so it goes on to the caller.
        if (model.path() != before) {
            throw;  // the folder was shown; a handler run by the change failed
        }
    }
}

}  // namespace

void bindButton(ModelSync& sync, Button& model, WrappingButton* widget) {
    model.captionChanged.connect(
        sync.addView([&model, widget] { widget->setCaption(toQString(model.caption())); }));
    QObject::connect(widget, &QPushButton::clicked, widget,
                     [&sync, &model] { sync.runUserAction([&] { model.click(); }); });
}

void bindLabel(ModelSync& sync, Label& model, QLabel* widget) {
    model.changed.connect(
        sync.addView([&model, widget] { widget->setText(toQString(model.caption())); }));
}

void bindCheckBox(ModelSync& sync, CheckBox& model, QCheckBox* widget) {
    model.clicked.connect(sync.addView([&model, widget] {
        const QSignalBlocker blocker(widget);
        // The third state is enabled only while the model holds 2. Otherwise a user's click could
        // cycle the box into the mixed state, which the click handler below would store as 1.
        widget->setTristate(model.value() == 2);
        widget->setCheckState(checkStateOf(model.value()));
    }));
    QObject::connect(widget, &QCheckBox::clicked, widget, [&sync, &model](bool checked) {
        sync.runUserAction([&] { model.setValue(checked ? 1 : 0); });
    });
}

void bindListBox(ModelSync& sync, ListBox& model, ListBoxWidget* widget) {
    model.itemsChanged.connect(sync.addView([&model, widget] {
        const QSignalBlocker blocker(widget);
        widget->clear();
        for (const auto& item : model.items()) {
            widget->addItem(toQString(item));
        }
        selectRow(widget, model.listIndex());
    }));
    model.clicked.connect(sync.addView([&model, widget] { selectRow(widget, model.listIndex()); }));
    // The highlight the user moves is the model's selected item, without running the pick:
    // only a click or a key that chooses an item picks.
    QObject::connect(widget, &QListWidget::itemSelectionChanged, widget, [&model, widget] {
        const int row = widget->selectedRow();
        if (row < model.listCount()) {
            model.setListIndex(row);
        }
    });
    const auto pick = [&sync, &model](int row) { sync.runUserAction([&] { model.click(row); }); };
    QObject::connect(widget, &ListBoxWidget::rowClicked, widget, pick);
    QObject::connect(widget, &ListBoxWidget::rowChosenByKey, widget, pick);
    // The Delete key on the selected pair does what a double-click on it does.
    const auto doubleClickRow = [&sync, &model](int row) {
        sync.runUserAction([&] {
            model.setListIndex(row);
            model.doubleClick();
        });
    };
    QObject::connect(widget, &ListBoxWidget::rowDoubleClicked, widget, doubleClickRow);
    QObject::connect(widget, &ListBoxWidget::rowDeleteRequested, widget, doubleClickRow);
}

void bindDriveList(ModelSync& sync, DriveList& model, DriveComboBox* widget) {
    // The volumes behind the entries, by index: the offered ones, and the chosen one where
    // it is no longer offered.
    auto entries = std::make_shared<std::vector<Volume>>();
    const auto showDrive = [&model, widget, entries] {
        const QSignalBlocker blocker(widget);
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if ((*entries)[i] == model.drive()) {
                widget->setCurrentIndex(static_cast<int>(i));
                return;
            }
        }
        entries->push_back(model.drive());
        widget->addItem(toQString(model.drive().text()));
        widget->setCurrentIndex(widget->count() - 1);
    };
    model.drivesChanged.connect(sync.addView([&model, widget, entries, showDrive] {
        {
            const QSignalBlocker blocker(widget);
            widget->clear();
            *entries = model.drives();
            for (const auto& volume : *entries) {
                widget->addItem(toQString(volume.text()));
            }
        }
        showDrive();
    }));
    model.changed.connect(sync.addView(showDrive));
    // The choice is acted on once the box has finished with it: the drive handler may refill
    // the box (a drive without a medium gives way to the last good folder's, and the drives
    // are read again), which must not happen inside the box's own handling of the choice.
    QObject::connect(
        widget, &QComboBox::activated, widget, [&sync, &model, entries, widget](int index) {
            if (index < 0 || static_cast<std::size_t>(index) >= entries->size()) {
                return;
            }
            const Volume chosen = (*entries)[static_cast<std::size_t>(index)];
            QMetaObject::invokeMethod(
                widget,
                [&sync, &model, chosen] { sync.runUserAction([&] { model.setDrive(chosen); }); },
                Qt::QueuedConnection);
        });
    QObject::connect(widget, &DriveComboBox::aboutToShowPopup, widget,
                     [&sync, &model] { sync.runUserAction([&] { model.refreshDrives(); }); });
}

void bindFolderList(ModelSync& sync, FolderList& model, FolderListView* widget) {
    auto* rows = new FolderListModel(model, widget);
    widget->setModel(rows);
    const auto showFolder = sync.addView([rows, widget] {
        // The rows are reloaded first, so that the current folder's row is looked up in the new
        // list.
        rows->reload();
        widget->setCurrentIndex(rows->index(rows->currentFolderRow()));
    });
    model.changed.connect(showFolder);
    model.reread.connect(showFolder);
    QObject::connect(widget, &FolderListView::openRequested, widget,
                     [&sync, &model, rows](int row) {
                         // The path is taken before the action: opening a folder reloads the rows,
                         // after which the same number may mean another folder.
                         const std::u16string path = rows->pathOfRow(row);
                         sync.runUserAction([&] { openFolder(model, path); });
                     });
}

void bindFileList(ModelSync& sync, FileList& model, QListView* widget) {
    auto* rows = new FileListModel(model, widget);
    widget->setModel(rows);
    // Qt may then measure one item and use its size for the others, so rows must not differ in
    // height.
    widget->setUniformItemSizes(true);
    model.itemsChanged.connect(sync.addView([rows] { rows->reload(); }));
}

}  // namespace minamori
