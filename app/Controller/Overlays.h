#pragma once

#include "core/Vec2.h"

#include <optional>
#include <string_view>

namespace hovrin {

// What the controller shows on screen besides the pointer: the toast, the dwell ring and the
// click ripple. Points are global top-left coordinates. Main thread only.
class Overlays {
public:
    virtual ~Overlays() = default;

    // A short status message with the named symbol, on the screen that holds `near`.
    virtual void showToast(std::string_view text, std::string_view symbol, Vec2 near) = 0;
    // Every frame while tracking: the ring around the pointer filled to `progress` (0 to 1), or
    // no ring when no dwell is pending.
    virtual void updateRing(std::optional<double> progress, Vec2 at) = 0;
    // Hides the ring at once, cutting a running ripple short.
    virtual void hideRing() = 0;
    // The ripple that marks where a click landed.
    virtual void pulse(Vec2 at) = 0;
};

} // namespace hovrin
