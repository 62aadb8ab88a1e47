#pragma once

#include "app/Platform/Rect.h"

#include <functional>
#include <optional>
#include <vector>

namespace hovrin {

// The display configuration of the window system. Main thread only.
class Displays {
public:
    virtual ~Displays() = default;

    // Bounds of the active displays in global top-left coordinates, in the system's order;
    // nullopt when the query fails.
    virtual std::optional<std::vector<Rect>> activeDisplayBounds() = 0;
    // Bounds of the main display in global top-left coordinates.
    virtual Rect mainDisplayBounds() = 0;
    // Frame of the first screen of the window system's screen list; nullopt when it is empty.
    virtual std::optional<Rect> primaryScreenFrame() = 0;

    // Called on the main thread (through MainLoop::post) after the configuration changed.
    // Replaces any earlier handler; an empty function removes it.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace hovrin
