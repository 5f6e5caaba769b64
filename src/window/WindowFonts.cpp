#include "window/WindowFonts.h"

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

}  // namespace minamori::fonts
