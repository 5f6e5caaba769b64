#pragma once

#include <QLineEdit>

#include "controls/TextBox.h"
#include "window/ModelSync.h"
#include "window/MultiLineTextEdit.h"

namespace minamori {

// A multi-line box: the model keeps CR LF between lines, the widget its own blocks
// (MultiLineTextEdit). A text that a handler set comes back from the widget unchanged as long
// as the user has not changed what the widget shows (typing and deleting again included), so
// the edited-list check never sees an edit that the user did not make.
void bindMultiLineText(ModelSync& sync, TextBox& model, MultiLineTextEdit* widget);

// A single-line box; its text passes unchanged both ways.
void bindSingleLineText(ModelSync& sync, TextBox& model, QLineEdit* widget);

}  // namespace minamori
