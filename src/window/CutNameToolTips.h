#pragma once

#include <QAbstractItemView>

namespace minamori {

// Shows the whole text of an item of view as its tooltip while the item's text is cut at an
// edge of the view; items shown whole get no tooltip. The view keeps whatever else it does.
void showCutNamesAsToolTips(QAbstractItemView* view);

}  // namespace minamori
