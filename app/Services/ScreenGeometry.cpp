#include "app/Services/ScreenGeometry.h"

#include <algorithm>
#include <utility>

namespace hovrin {

ScreenGeometry::ScreenGeometry(Displays& displays) : m_port(displays) {
    refresh();
}

void ScreenGeometry::refresh() {
    auto bounds = m_port.activeDisplayBounds();
    if (!bounds || bounds->empty()) {
        m_displays.assign(1, m_port.mainDisplayBounds());
        return;
    }
    m_displays = std::move(*bounds);
}

Vec2 ScreenGeometry::clamp(Vec2 p, Vec2 from) const {
    for (const Rect& r : m_displays) {
        if (r.contains(p)) {
            return p;
        }
    }
    // The display of the previous position, not the one nearest p: a pointer pushed past an
    // edge stays on the display it was on instead of jumping across a gap in the layout.
    const Rect r = display(from);
    // maxX − 1: the maximum itself lies on no display (the ranges are half-open).
    return {std::min(std::max(p.x, r.minX()), r.maxX() - 1),
            std::min(std::max(p.y, r.minY()), r.maxY() - 1)};
}

Rect ScreenGeometry::display(Vec2 containing) const {
    for (const Rect& r : m_displays) {
        if (r.contains(containing)) {
            return r;
        }
    }
    if (m_displays.empty()) {
        return m_port.mainDisplayBounds();
    }
    const Rect* best = &m_displays.front();
    double bestDistance = containing.distance({best->midX(), best->midY()});
    for (const Rect& r : m_displays) {
        const double distance = containing.distance({r.midX(), r.midY()});
        if (distance < bestDistance) {
            best = &r;
            bestDistance = distance;
        }
    }
    return *best;
}

Vec2 ScreenGeometry::cocoaPoint(Vec2 p, const std::optional<Rect>& primaryScreenFrame,
                                const Rect& mainDisplayBounds) {
    const double height =
        primaryScreenFrame ? primaryScreenFrame->maxY() : mainDisplayBounds.height;
    return {p.x, height - p.y};
}

Vec2 ScreenGeometry::cocoaPoint(Vec2 p) const {
    return cocoaPoint(p, m_port.primaryScreenFrame(), m_port.mainDisplayBounds());
}

} // namespace hovrin
