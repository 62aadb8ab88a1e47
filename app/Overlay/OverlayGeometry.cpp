/*
 * Computes where the toast and the cursor overlay go, from plain numbers and a screen list.
 * Screens and pointer arrive in top-left coordinates, are flipped about the first screen's height,
 * and panel frames leave in bottom-left ones. Both directions share one point conversion, so the
 * same first screen must be used for each. Layout inside a panel needs no flip.
 */
#include "app/Overlay/OverlayGeometry.h"

#include "app/Services/ScreenGeometry.h"

#include <algorithm>

namespace hovrin {

std::optional<Rect> OverlayGeometry::firstScreen(const std::vector<OverlayScreen>& screens) {
    if (screens.empty()) {
        return std::nullopt;
    }
    return screens.front().frame;
}

Vec2 OverlayGeometry::bottomLeftPoint(Vec2 topLeft, const std::optional<Rect>& firstScreen) {
    // With no screen there is no main display either; any height works, since nothing is
    // placed then and the conversion still undoes itself.
    return ScreenGeometry::cocoaPoint(topLeft, firstScreen, Rect{});
}

Rect OverlayGeometry::bottomLeftFrame(const Rect& topLeft, const std::optional<Rect>& firstScreen) {
    // The lower corner in top-left terms becomes the origin in bottom-left terms.
    const Vec2 origin = bottomLeftPoint({topLeft.x, topLeft.maxY()}, firstScreen);
    // With a first screen 1080 high at the origin, a frame at y = 100 and 44 high has its lower
    // edge at 144, so its origin becomes 936. Converting back takes the upper edge, 980, to 100.
    return {origin.x, origin.y, topLeft.width, topLeft.height};
}

Rect OverlayGeometry::topLeftFrame(const Rect& bottomLeft, const std::optional<Rect>& firstScreen) {
    const Vec2 origin = bottomLeftPoint({bottomLeft.x, bottomLeft.maxY()}, firstScreen);
    return {origin.x, origin.y, bottomLeft.width, bottomLeft.height};
}

std::optional<std::size_t> OverlayGeometry::screenFor(std::optional<Vec2> p,
                                                      const std::vector<OverlayScreen>& screens) {
    if (!p) {
        return std::nullopt;
    }
    const std::optional<Rect> first = firstScreen(screens);
    const Vec2 q = bottomLeftPoint(*p, first);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Rect f = bottomLeftFrame(screens[i].frame, first);
        // On that same screen a point at y = 0 flips to 1080 and is inside, while y = 1080 flips
        // to 0 and is outside.
        if (q.x >= f.minX() && q.x < f.maxX() && q.y > f.minY() && q.y <= f.maxY()) {
            return i;
        }
    }
    return std::nullopt;
}

double OverlayGeometry::toastWidth(double textWidth) {
    // Text 50 wide gives 120, raised to 180; 200 gives 270; 400 gives 470, cut to 420.
    return std::min(std::max(textWidth + toastWidthPadding, toastMinWidth), toastMaxWidth);
}

std::optional<Rect> OverlayGeometry::toastFrame(double textWidth, std::optional<Vec2> near,
                                                const std::vector<OverlayScreen>& screens) {
    if (screens.empty()) {
        return std::nullopt;
    }
    // A missing point, or one that lies on no screen, falls back to the first screen.
    const std::size_t index = screenFor(near, screens).value_or(0);
    const Rect visible = bottomLeftFrame(screens[index].visibleFrame, firstScreen(screens));
    const double width = toastWidth(textWidth);
    return Rect{visible.midX() - width / 2, visible.minY() + toastBottomGap, width, toastHeight};
}

ToastContentLayout OverlayGeometry::toastContent(double textWidth, double panelWidth) {
    const double fixed = toastLeftInset + toastIconSide + toastSpacing + toastRightInset;
    // The fixed parts take 56. Text of 200 in a panel of 270 leaves 14 spare, so the row starts at
    // 7, the icon at 21 and the label at 47. Text of 400 in a panel of 420 is narrowed to 364 and
    // the row starts at 0.
    const double labelWidth = std::max(0.0, std::min(textWidth, panelWidth - fixed));
    // Centred, but never starting left of the panel.
    const double start = std::max(0.0, (panelWidth - (fixed + labelWidth)) / 2);
    const double iconX = start + toastLeftInset;
    ToastContentLayout layout;
    layout.icon = {iconX, (toastHeight - toastIconSide) / 2, toastIconSide, toastIconSide};
    layout.label = {iconX + toastIconSide + toastSpacing, 0, labelWidth, toastHeight};
    return layout;
}

Rect OverlayGeometry::overlayFrame(Vec2 pointer, const std::optional<Rect>& firstScreen) {
    const Vec2 centre = bottomLeftPoint(pointer, firstScreen);
    const double half = overlaySize / 2;
    return {centre.x - half, centre.y - half, overlaySize, overlaySize};
}

Rect OverlayGeometry::ringCircle() {
    // The inset comes off both sides: 72 − 2 × 18 leaves a circle 36 across.
    return {ringInset, ringInset, overlaySize - 2 * ringInset, overlaySize - 2 * ringInset};
}

Rect OverlayGeometry::pulseCircle() {
    return {pulseInset, pulseInset, overlaySize - 2 * pulseInset, overlaySize - 2 * pulseInset};
}

} // namespace hovrin
