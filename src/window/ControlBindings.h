#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListView>

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "window/DriveComboBox.h"
#include "window/FolderListView.h"
#include "window/ListBoxWidget.h"
#include "window/ModelSync.h"
#include "window/WrappingButton.h"

// Each function makes one widget mirror one control model: the user's input goes into the
// model through ModelSync::runUserAction (which runs the handlers), the model's changes come
// back into the widget with the widget's signals blocked, so nothing echoes.
namespace minamori {

void bindButton(ModelSync& sync, Button& model, WrappingButton* widget);
void bindLabel(ModelSync& sync, Label& model, QLabel* widget);
void bindCheckBox(ModelSync& sync, CheckBox& model, QCheckBox* widget);

// A click on an item, selected before or not, and a key that moves the selection to another
// item run the click handler; focus arriving and the selection the program sets run nothing.
// A double-click runs the double-click handler on the item double-clicked.
void bindListBox(ModelSync& sync, ListBox& model, ListBoxWidget* widget);

void bindDriveList(ModelSync& sync, DriveList& model, DriveComboBox* widget);

// A folder that cannot be opened (removed meanwhile, not readable) leaves the folder list as
// it is, without a message, like a drive that cannot be read.
void bindFolderList(ModelSync& sync, FolderList& model, FolderListView* widget);

void bindFileList(ModelSync& sync, FileList& model, QListView* widget);

}  // namespace minamori
