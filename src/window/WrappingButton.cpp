/*
 * Wraps a caption at its blanks and paints it over a button that the style has drawn without text.
 * setCaption keeps the raw string, and shownText breaks it anew at each paint against the current
 * font and contents width, so a resize or a font change needs no extra step. paintEvent then lets
 * the style wrap once more, for a word too wide for its line.
 */
#include "window/WrappingButton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace minamori {
namespace {

// lineStarted, not an empty line, marks the beginning: a caption with a leading blank splits into
// an empty first word, and the blank is put back before the second.
QString breakAtBlanks(const QString& caption, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    bool lineStarted = false;
    for (const QString& word : caption.split(QLatin1Char(' '))) {
        const QString longer = lineStarted ? line + QLatin1Char(' ') + word : word;
        if (!lineStarted || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            lineStarted = true;
            continue;
        }
        lines.append(line);
        line = word;
    }
    // The last line is still pending here; an empty caption gives one empty line.
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

WrappingButton::WrappingButton(QWidget* parent) : QPushButton(parent) {}

void WrappingButton::setCaption(const QString& caption) {
    caption_ = caption;
    // QPushButton's own text would turn "&" into a keyboard shortcut; it is kept for
    // accessibility only, with "&" escaped.
    setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    update();
}

QRect WrappingButton::textArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QString WrappingButton::shownText() const {
    return breakAtBlanks(caption_, fontMetrics(), textArea().width());
}

void WrappingButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without this the style would draw the caption too, unwrapped, under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = textArea();
    if (isDown()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), shownText(), QPalette::ButtonText);
}

void WrappingButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       event->modifiers() == Qt::KeypadModifier;  // the keypad's Enter
    // Enter with Ctrl, Shift or Alt stays with the base class.
    if (!enter || !plain) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Repeats are accepted as well, so that a held key does not travel on to the parent widget.
    event->accept();
    if (!event->isAutoRepeat()) {
        click();
    }
}

}  // namespace minamori
