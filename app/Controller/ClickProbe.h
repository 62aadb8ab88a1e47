#pragma once

#include "core/Vec2.h"

#include <functional>
#include <string>

namespace hovrin {

// What smart dwell asks before it clicks: does a click at this point (global top-left
// coordinates) act on something? ClickableProbe answers it in the application.
class ClickProbe {
public:
    virtual ~ClickProbe() = default;

    // Main thread. Returns at once; `completion` runs once, later, on the main thread, and
    // never after the probe is destroyed. Answers may come in another order than the questions.
    virtual void check(Vec2 point, std::function<void(bool clickable)> completion) = 0;
    // What the probe sees at the point, as one line for the developer log; may block while
    // the probe asks.
    virtual std::string describe(Vec2 point) {
        (void)point;
        return "no element information";
    }
};

} // namespace hovrin
