#pragma once

#include <array>
#include <string_view>

#include <QRect>
#include <QSize>

// The fixed layout of the window, in twips (1440 to the inch) as it was designed, and its
// conversion to Qt's device-independent pixels (15 twips a pixel at 96 dots an inch).
namespace minamori::layout {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct ControlPlace {
    std::string_view name;  // the control's name, also the widget's objectName
    TwipRect twips;
};

inline constexpr int kTwipsPerPixel = 15;

// The client area: 9165 x 7245 twips.
inline constexpr TwipRect kClientArea{0, 0, 9165, 7245};

// Every control that is a widget, in the order of the tab indices (labels included; they
// never take the focus).
inline constexpr std::array<ControlPlace, 27> kControlPlaces{{
    {"Command1", {120, 480, 1695, 615}},   {"Command2", {1920, 480, 1695, 615}},
    {"Command4", {2160, 1320, 1455, 320}}, {"Dir1", {120, 1800, 3495, 1770}},
    {"File1", {120, 3960, 4335, 2790}},    {"Text1", {4680, 3960, 4335, 3135}},
    {"Command5", {4080, 600, 735, 495}},   {"Command6", {5640, 600, 735, 495}},
    {"Text4", {4080, 1440, 2295, 375}},    {"Text3", {4080, 2160, 2295, 375}},
    {"Command3", {4080, 2760, 2295, 495}}, {"Text2", {6600, 480, 2415, 2775}},
    {"Drive1", {120, 1320, 1935, 300}},    {"Label4", {4680, 3720, 2055, 255}},
    {"Label5", {120, 3720, 2055, 255}},    {"Label6", {4080, 1920, 2295, 255}},
    {"Label2", {7440, 120, 1665, 300}},    {"Label1", {120, 6120, 4335, 375}},
    {"Label7", {6600, 240, 1815, 255}},    {"Label9", {4800, 600, 765, 525}},
    {"Label8", {4080, 1200, 2295, 255}},   {"Label10", {4080, 360, 1335, 255}},
    {"Label3", {4080, 120, 2175, 230}},    {"Label11", {120, 120, 1575, 225}},
    {"Check1", {1800, 80, 255, 255}},      {"Label12", {2040, 120, 1575, 225}},
    {"List1", {6600, 480, 2415, 2760}},
}};

// The two lines drawn on the window's surface, 5 pixels wide.
struct TwipLine {
    std::string_view name;
    int x1;
    int y1;
    int x2;
    int y2;
};
inline constexpr int kLinePixelWidth = 5;
inline constexpr std::array<TwipLine, 2> kLines{{
    {"Line1", 3840, 120, 3840, 3480},
    {"Line2", 3840, 3480, 9000, 3480},
}};

// Rounds to the nearest pixel (230 twips is 15 pixels, 320 twips 21).
int twipsToPixels(int twips);
QRect toPixels(const TwipRect& twips);
QSize clientAreaSize();

// The place of a control by name; an empty rectangle for a name without a place.
QRect placeOf(std::string_view name);

}  // namespace minamori::layout
