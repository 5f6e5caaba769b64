/*
 * An event filter on an item view's viewport that answers tooltip requests itself and passes other
 * events on. The filter is a child of the view, so it is deleted with it.
 */
#include "window/CutNameToolTips.h"

#include <QHelpEvent>
#include <QToolTip>

namespace minamori {
namespace {

class CutNameToolTips : public QObject {
public:
    explicit CutNameToolTips(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return QObject::eventFilter(watched, event);
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        // The filter sits on the viewport, so the event's position is already in the coordinates
        // indexAt expects.
        const QModelIndex index = view_->indexAt(help->pos());
        if (!index.isValid() || !isCut(index)) {
            QToolTip::hideText();
            event->ignore();
            // Returning true also stops the view's own tooltip handling.
            return true;
        }
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                           view_->viewport(), view_->visualRect(index));
        return true;
    }

private:
    // The item as drawn (its indent and icon included) reaches past the left or the right
    // edge of the viewport.
    bool isCut(const QModelIndex& index) const {
        const QRect place = view_->visualRect(index);
        // The size hint gives the width the item wants: left 10 and hint 200 reach 210, which is
        // cut in a viewport 180 wide.
        const int right = place.left() + view_->sizeHintForIndex(index).width();
        return place.left() < 0 || right > view_->viewport()->width();
    }

    QAbstractItemView* view_;
};

}  // namespace

void showCutNamesAsToolTips(QAbstractItemView* view) {
    view->viewport()->installEventFilter(new CutNameToolTips(view));
}

}  // namespace minamori
