#pragma once

#include <X11/Xlib.h>
#include <cstring>
#include <optional>
#include <string>

namespace hovrin::test {

// A window's title as a window manager reads it: _NET_WM_NAME (UTF-8, as Qt sets it), else
// WM_NAME.
inline std::string windowTitle(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        title = plain;
        XFree(plain);
    }
    return title;
}

// A viewable window under `window` (itself included) titled `name`, if there is one.
inline std::optional<Window> findViewableWindow(Display* display, Window window, const char* name) {
    XWindowAttributes attributes;
    if (windowTitle(display, window) == name &&
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        return window;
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
