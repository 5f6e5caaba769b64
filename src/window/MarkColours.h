#pragma once

#include <QColor>

class QPalette;

namespace minamori {

// The contrast of two colours as WCAG 2 defines it, from their relative luminance: 1 (the same)
// to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

// A colour of the hue and saturation of `tint` whose contrast against `base` is at least
// `ratio`: made darker than the tint over a light base, lighter over a dark one, and no further
// than needed, so that the text drawn over it stays as readable as it can.
QColor standingOut(const QColor& tint, const QColor& base, double ratio);

// The marks of Text1's lines in a palette: a name that got a counter (orange) and a file that
// keeps its name (grey), each standing out against the box's base colour by 3:1 at least.
QColor numberedLineColour(const QPalette& palette);
QColor keptNameLineColour(const QPalette& palette);

}  // namespace minamori
