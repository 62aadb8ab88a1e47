#pragma once

#include <X11/Xlib.h>
#include <cstring>
#include <optional>

namespace hovrin::test {

// A viewable window under `window` (itself included) titled `name`, if there is one.
inline std::optional<Window> findViewableWindow(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        XWindowAttributes attributes;
        if (same && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findViewableWindow(display, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace hovrin::test
