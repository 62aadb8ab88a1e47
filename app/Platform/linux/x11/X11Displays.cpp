#include "app/Platform/linux/x11/X11Displays.h"

#include "app/Platform/linux/x11/X11EventListener.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <utility>

namespace hovrin {

X11Displays::X11Displays(std::shared_ptr<_XDisplay> display,
                         std::shared_ptr<X11EventListener> listener,
                         std::shared_ptr<std::function<void()>> handler)
    : m_display(std::move(display)), m_listener(std::move(listener)),
      m_handler(std::move(handler)) {}

X11Displays::~X11Displays() {
    // A notice already posted finds the slot empty.
    *m_handler = nullptr;
}

std::optional<std::vector<Rect>> X11Displays::activeDisplayBounds() {
    Display* d = m_display.get();
    int count = 0;
    // Active monitors only: a monitor of zero size shows nothing.
    XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (!monitors) {
        return std::nullopt;
    }
    std::vector<Rect> bounds;
    bounds.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<bool> primary;
    for (int i = 0; i < count; ++i) {
        bounds.push_back({static_cast<double>(monitors[i].x), static_cast<double>(monitors[i].y),
                          static_cast<double>(monitors[i].width),
                          static_cast<double>(monitors[i].height)});
        primary.push_back(monitors[i].primary != 0);
    }
    XRRFreeMonitors(monitors);

    // The server already lists the primary first; this keeps that true whatever it does, and
    // keeps the others in the server's order.
    const auto firstPrimary = std::find(primary.begin(), primary.end(), true);
    if (firstPrimary != primary.end() && firstPrimary != primary.begin()) {
        const auto index = firstPrimary - primary.begin();
        std::rotate(bounds.begin(), bounds.begin() + index, bounds.begin() + index + 1);
    }
    return bounds;
}

Rect X11Displays::mainDisplayBounds() {
    if (auto primary = primaryScreenFrame()) {
        return *primary;
    }
    Display* d = m_display.get();
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &width, &height, &border, &depth)) {
        return {0, 0, static_cast<double>(width), static_cast<double>(height)};
    }
    return {0, 0, static_cast<double>(DisplayWidth(d, DefaultScreen(d))),
            static_cast<double>(DisplayHeight(d, DefaultScreen(d)))};
}

std::optional<Rect> X11Displays::primaryScreenFrame() {
    auto bounds = activeDisplayBounds();
    if (!bounds || bounds->empty()) {
        return std::nullopt;
    }
    return bounds->front();
}

void X11Displays::setChangeHandler(std::function<void()> handler) {
    *m_handler = std::move(handler);
}

} // namespace hovrin
