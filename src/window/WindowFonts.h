#pragma once

#include <QFont>

namespace minamori::fonts {

// The Japanese proportional gothic face that the labels with a font of their own ask for.
inline constexpr char16_t kLabelFace[] = u"ＭＳ Ｐゴシック";

// Registers, in Qt's font substitution table, the faces that take the place of kLabelFace
// where it is not installed: IPAPGothic first (metric-compatible), then other proportional
// Japanese gothics. Fontconfig knows no such alias and would fall back to a face without
// Japanese. The named face itself stays first wherever it is installed. Needs a
// QGuiApplication.
void registerSubstitutes();

// The window's standard font: the same face at 9 points.
QFont standardFont();

// The face at the given size and weight.
QFont labelFont(double points, QFont::Weight weight);

}  // namespace minamori::fonts
