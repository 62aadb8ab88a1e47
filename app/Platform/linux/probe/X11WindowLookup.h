#pragma once

#include "core/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace hovrin {

// The application window a click at a point reaches, as the X server sees it.
struct X11WindowInfo {
    // The window the application created (below the window manager's frame, if any).
    std::uint32_t window = 0;
    // _NET_WM_PID, when the application set it.
    std::optional<std::int64_t> processId;
    // _NET_WM_NAME, else WM_NAME.
    std::string title;
    bool viewable = false;
};

// Asks the X server which window lies on top at a point, on a connection of its own (XCB, so
// that a window vanishing mid-query is an empty answer rather than a fatal Xlib error). Use it
// from one thread at a time.
class X11WindowLookup {
public:
    // Connects to `displayName`, or to the display $DISPLAY names when it is empty.
    explicit X11WindowLookup(const std::string& displayName = {});
    ~X11WindowLookup();

    X11WindowLookup(const X11WindowLookup&) = delete;
    X11WindowLookup& operator=(const X11WindowLookup&) = delete;

    // Connected, and the connection has not failed since.
    bool isOpen() const;

    // The topmost window at the point (global top-left coordinates, one point per pixel) that
    // takes input there: windows whose input shape leaves the point out are passed through,
    // as the server does for clicks. nullopt when only the root window is there or the server
    // does not answer.
    std::optional<X11WindowInfo> windowAt(Vec2 point);

private:
    std::uint32_t childAt(std::uint32_t parent, std::int16_t x, std::int16_t y);
    bool hasProperty(std::uint32_t window, std::uint32_t property);
    std::optional<std::int64_t> cardinal(std::uint32_t window, std::uint32_t property);
    std::optional<std::string> text(std::uint32_t window, std::uint32_t property,
                                    std::uint32_t type);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_wmState = 0;
    std::uint32_t m_netWmPid = 0;
    std::uint32_t m_netWmName = 0;
    std::uint32_t m_utf8String = 0;
};

} // namespace hovrin
