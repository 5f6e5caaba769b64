/*
 * Converts the twip tables to pixels and looks up controls by name.
 */
#include "window/ControlLayout.h"

#include <algorithm>
#include <cmath>

namespace minamori::layout {

int twipsToPixels(int twips) {
    // Divides as double before rounding: 25 twips give 1.67 and so 2 pixels, where integer
    // division would give 1.
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect toPixels(const TwipRect& twips) {
    // Position and size are rounded separately, so a right edge can differ by a pixel from its
    // rounded twip sum.
    return {twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
            twipsToPixels(twips.height)};
}

QSize clientAreaSize() {
    return {twipsToPixels(kClientArea.width), twipsToPixels(kClientArea.height)};
}

QRect placeOf(std::string_view name) {
    const auto* place = std::find_if(kControlPlaces.begin(), kControlPlaces.end(),
                                     [&](const ControlPlace& p) { return p.name == name; });
    if (place == kControlPlaces.end()) {
        return {};
    }
    return toPixels(place->twips);
}

}  // namespace minamori::layout
