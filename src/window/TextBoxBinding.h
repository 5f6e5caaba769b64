#pragma once

#include <QLineEdit>

#include "controls/TextBox.h"
#include "window/ModelSync.h"
#include "window/MultiLineTextEdit.h"

namespace minamori {

// A multi-line box: the model keeps CR LF between lines, the widget its own blocks
// (MultiLineTextEdit). A text that a handler set comes back from the widget unchanged as long
// as the user has not changed what the widget shows (typing and deleting again included), so
// the edited-list check never sees an edit that the user did not make. Each edit of the user
// reaches the model as the change it made, spliced into the model's text, so that a keystroke
// costs the same in a box of a million lines as in one of ten; the model's text is what
// converting the widget's whole text would give.
void bindMultiLineText(ModelSync& sync, TextBox& model, MultiLineTextEdit* widget);

// A single-line box; its text passes unchanged both ways.
void bindSingleLineText(ModelSync& sync, TextBox& model, QLineEdit* widget);

}  // namespace minamori
