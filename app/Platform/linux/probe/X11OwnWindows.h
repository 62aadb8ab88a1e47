#pragma once

#include "app/Platform/OwnWindows.h"
#include "app/Platform/linux/probe/X11WindowLookup.h"

#include <memory>
#include <string>

namespace hovrin {

// This process's windows among the X server's: the window on top at a point is ours when its
// _NET_WM_PID is our process id (Qt sets it on every window it creates). Windows that let
// clicks through (the overlays) have an empty input shape and are passed through.
class X11OwnWindows : public OwnWindows {
public:
    // Null, with `error` set, when the display cannot be opened.
    static std::unique_ptr<X11OwnWindows> open(const std::string& displayName, std::string& error);

    std::optional<OwnWindow> windowAt(Vec2 point) override;

private:
    explicit X11OwnWindows(std::unique_ptr<X11WindowLookup> lookup);

    std::unique_ptr<X11WindowLookup> m_lookup;
};

} // namespace hovrin
