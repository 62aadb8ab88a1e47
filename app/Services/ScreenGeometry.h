#pragma once

#include "app/Platform/Displays.h"
#include "app/Platform/Rect.h"
#include "core/Vec2.h"

#include <optional>
#include <vector>

namespace hovrin {

// Keeps the rectangles of the active displays and keeps pointer positions on them. Positions
// are global top-left coordinates. Main thread only.
class ScreenGeometry {
public:
    // Reads the display list at once.
    explicit ScreenGeometry(Displays& displays);

    ScreenGeometry(const ScreenGeometry&) = delete;
    ScreenGeometry& operator=(const ScreenGeometry&) = delete;

    // Re-reads the display list; a failed or empty answer leaves just the main display.
    void refresh();
    const std::vector<Rect>& displays() const { return m_displays; }

    // p itself when a display holds it, else p pulled onto the display of the previous position.
    Vec2 clamp(Vec2 p, Vec2 from) const;
    // The first display holding p, else the one whose centre is nearest (earlier wins a tie).
    Rect display(Vec2 containing) const;

    // p in the bottom-left coordinates of the window system: y measured up from the bottom of
    // the primary screen (or, with no screen listed, of the main display).
    static Vec2 cocoaPoint(Vec2 p, const std::optional<Rect>& primaryScreenFrame,
                           const Rect& mainDisplayBounds);
    // The same, with the screens as the window system reports them now.
    Vec2 cocoaPoint(Vec2 p) const;

private:
    Displays& m_port;
    std::vector<Rect> m_displays;
};

} // namespace hovrin
