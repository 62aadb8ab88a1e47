#pragma once

#include "app/Platform/Rect.h"
#include "core/Vec2.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace hovrin {

// One screen as the window system lists it, in global top-left coordinates: its whole frame
// and the part that panels and docks leave free.
struct OverlayScreen {
    Rect frame;
    Rect visibleFrame;
};

// Where the toast sits inside its panel.
struct ToastContentLayout {
    Rect icon;
    Rect label;
};

// The placement rules of the overlays, free of windows and pixels. Panels are placed in the
// window system's bottom-left coordinates (y up from the bottom of the first screen, which is
// the primary one); `screens` is the window system's list, first screen first.
class OverlayGeometry {
public:
    static constexpr double toastHeight = 44;
    static constexpr double toastMinWidth = 180;
    static constexpr double toastMaxWidth = 420;
    // Room around the text: the insets (14 + 16), the icon and the gap after it, and slack.
    static constexpr double toastWidthPadding = 70;
    static constexpr double toastBottomGap = 80;
    static constexpr double toastCornerRadius = 12;
    static constexpr double toastLeftInset = 14;
    static constexpr double toastRightInset = 16;
    static constexpr double toastSpacing = 8;
    // A symbol set at 15 points fills about an 18-point square.
    static constexpr double toastIconSide = 18;

    // The cursor overlay panel is a square centred on the pointer.
    static constexpr double overlaySize = 72;
    static constexpr double ringInset = 18;
    static constexpr double ringLineWidth = 4;
    static constexpr double pulseInset = 22;
    static constexpr double pulseLineWidth = 2;

    // Global top-left → bottom-left, through ScreenGeometry::cocoaPoint; `firstScreen` is the
    // frame of the first screen (none when the list is empty).
    static Vec2 bottomLeftPoint(Vec2 topLeft, const std::optional<Rect>& firstScreen);
    static Rect bottomLeftFrame(const Rect& topLeft, const std::optional<Rect>& firstScreen);
    // The way back, for handing a panel frame to Qt. The conversion is a reflection about the
    // same height (y ↦ H − y), so it is its own inverse: a frame's top-left corner is the
    // bottom-left conversion of its upper corner (x, y + height), and a round trip gives back
    // exactly what went in.
    static Rect topLeftFrame(const Rect& bottomLeft, const std::optional<Rect>& firstScreen);
    static std::optional<Rect> firstScreen(const std::vector<OverlayScreen>& screens);

    // The first screen holding p. The test runs on bottom-left coordinates with the lower edge
    // open and the upper one closed, which is the half-open top-left test seen upside down:
    // the top row of a screen belongs to it, the row below its bottom edge does not.
    static std::optional<std::size_t> screenFor(std::optional<Vec2> p,
                                                const std::vector<OverlayScreen>& screens);

    static double toastWidth(double textWidth);
    // The toast panel's frame in bottom-left coordinates: centred at the bottom of the visible
    // area of p's screen, else of the main screen (the first); none when there is no screen.
    static std::optional<Rect> toastFrame(double textWidth, std::optional<Vec2> near,
                                          const std::vector<OverlayScreen>& screens);
    // Icon and label inside a toast panel of `panelWidth`, in the panel's own top-left
    // coordinates. The row [icon, label] is centred; when it does not fit, the label is
    // narrowed (the text is then cut at the tail) so the row starts at the panel's left edge.
    static ToastContentLayout toastContent(double textWidth, double panelWidth);

    // The cursor overlay panel's frame in bottom-left coordinates, centred on `pointer`.
    static Rect overlayFrame(Vec2 pointer, const std::optional<Rect>& firstScreen);
    // The ring's circle and the ripple disc at rest, in the panel's own coordinates.
    static Rect ringCircle();
    static Rect pulseCircle();
};

} // namespace hovrin
