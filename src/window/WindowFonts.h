#pragma once

#include <QFont>

class QLabel;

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

// Gives a label its designed font, made smaller by quarter points while its caption, wrapped at
// its width, would reach past the bottom of its fixed box: a face standing in for kLabelFace
// runs taller than the face the boxes were drawn for. The box itself never changes.
void fitCaption(QLabel* label, const QFont& designed);

}  // namespace minamori::fonts
