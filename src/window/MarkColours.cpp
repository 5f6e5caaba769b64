#include "window/MarkColours.h"

#include <algorithm>
#include <cmath>

#include <QPalette>

namespace minamori {
namespace {

// The contrast a mark needs against the box (WCAG 2.1's least for parts of a user interface),
// with a margin for the rounding of colours to 8 bits.
constexpr double kMarkContrast = 3.0;
constexpr double kMargin = 0.05;

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor standingOut(const QColor& tint, const QColor& base, double ratio) {
    const QColor hsl = tint.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    // From the base's side: darker over a light base, lighter over a dark one.
    const bool lightBase = contrastRatio(base, Qt::black) >= contrastRatio(base, Qt::white);
    constexpr int kSteps = 255;
    for (int step = 0; step <= kSteps; ++step) {
        const float lightness = static_cast<float>(lightBase ? kSteps - step : step) / kSteps;
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (contrastRatio(candidate, base) >= ratio) {
            return candidate;
        }
    }
    return lightBase ? QColor(Qt::black) : QColor(Qt::white);
}

QColor numberedLineColour(const QPalette& palette) {
    return standingOut(QColor(255, 128, 0), palette.color(QPalette::Base), kMarkContrast + kMargin);
}

QColor keptNameLineColour(const QPalette& palette) {
    return standingOut(QColor(128, 128, 128), palette.color(QPalette::Base),
                       kMarkContrast + kMargin);
}

}  // namespace minamori
