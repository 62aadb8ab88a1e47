#pragma once

#include <X11/Xlib.h>
#include <cstring>

namespace hovrin::test {

// Whether `window` or one below it has the title `name` and is on screen (mapped, with every
// parent mapped).
inline bool viewableWindowNamed(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        if (same) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                return true;
            }
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = viewableWindowNamed(display, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace hovrin::test
