/*
 * Builds the fonts of the window from one label face, with substitutes for systems that lack it,
 * and shrinks a caption's font until its text fits its label.
 */
#include "window/WindowFonts.h"

#include <QLabel>
#include <QStringList>

namespace minamori::fonts {
namespace {

QString labelFace() {
    return QString::fromUtf16(kLabelFace);
}

}  // namespace

void registerSubstitutes() {
    QFont::insertSubstitutions(
        labelFace(), {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Japanese")});
}

QFont standardFont() {
    return labelFont(9, QFont::Normal);
}

QFont labelFont(double points, QFont::Weight weight) {
    QFont font(labelFace());
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Measures against the label's present size, so text, word wrap and geometry must be set before
// the call.
void fitCaption(QLabel* label, const QFont& designed) {
    constexpr double kSmallest = 6;  // points: smaller is no longer read
    constexpr double kStep = 0.25;
    QFont font = designed;
    label->setFont(font);
    const auto fits = [label] {
        const int width = label->width();
        const int needed =
            label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height();
        return needed <= label->height() &&
               (label->wordWrap() || label->sizeHint().width() <= width);
    };
    // From 9 points this tries 8.75, 8.5 and so on, at most 12 steps down to 6, where a caption
    // still too large stays; a font sized in pixels reports -1 points and is left as designed.
    while (!fits() && font.pointSizeF() - kStep >= kSmallest) {
        font.setPointSizeF(font.pointSizeF() - kStep);
        label->setFont(font);
    }
}

}  // namespace minamori::fonts
