#pragma once

#include "app/Platform/OwnWindows.h"

#include <string_view>
#include <vector>

namespace hovrin {

// This application's own top-level windows as the window system shows them, for the decisions
// that depend on whether one is visible. Main thread only.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;
    // Every top-level window of ours with its title, visible or not.
    virtual std::vector<OwnWindow> windows() const = 0;
    // Brings the first window with that title (visible or not) to the front and gives it focus.
    virtual void raise(std::string_view title) = 0;
    // Brings the application forward: its visible windows come to the front.
    virtual void activate() = 0;
};

// A process with no window system: nothing is shown, nothing can be raised.
class NoApplicationWindows : public ApplicationWindows {
public:
    std::vector<OwnWindow> windows() const override { return {}; }
    void raise(std::string_view) override {}
    void activate() override {}
};

} // namespace hovrin
