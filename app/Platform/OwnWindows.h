#pragma once

#include "core/Vec2.h"

#include <optional>
#include <string>

namespace hovrin {

struct OwnWindow {
    std::string title;
    bool visible = false;

    friend bool operator==(const OwnWindow&, const OwnWindow&) = default;
};

// The window system's view of this application's own windows. Main thread only.
class OwnWindows {
public:
    virtual ~OwnWindows() = default;

    // The window a click at the point (global top-left coordinates) would reach, when that
    // window is one of this application's; nullopt when it belongs to another application or
    // no window is there. Windows that let clicks through are not hit.
    virtual std::optional<OwnWindow> windowAt(Vec2 point) = 0;
};

} // namespace hovrin
