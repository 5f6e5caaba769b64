/*
 * Paints a push button in two steps, because the caption has to wrap. The style first draws the
 * button without text, then the stored caption is drawn over it, centred and word-wrapped.
 * setCaption keeps the caption for painting apart from the escaped text that QPushButton itself
 * holds.
 */
#include "app/qt/WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace minamori {

WrappingButton::WrappingButton(QWidget* parent) : QPushButton(parent) {}

void WrappingButton::setCaption(const QString& caption) {
    caption_ = caption;
    // QPushButton's own text would turn "&" into a keyboard shortcut; it is kept for
    // accessibility only, with "&" escaped.
    setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    update();
}

void WrappingButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without this the style would draw the base class text as well, under the wrapped caption.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style shifts a pressed button's label by these amounts; the caption is drawn by hand, so
    // it has to be shifted by hand.
    if (isDown()) {
        textArea.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    style()->drawItemText(&painter, textArea, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), caption_, QPalette::ButtonText);
}

}  // namespace minamori
