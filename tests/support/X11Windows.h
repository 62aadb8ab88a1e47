#pragma once

#include <X11/Xlib.h>
#include <cstring>
#include <optional>
#include <string>

namespace hovrin::test {

// _NET_WM_NAME of a window (UTF-8, as Qt sets it), as a window manager or a taskbar reads it.
inline std::string netWmName(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// A window's title as a window manager reads it: _NET_WM_NAME, else WM_NAME.
inline std::string windowTitle(Display* display, Window window) {
    if (std::string title = netWmName(display, window); !title.empty()) {
        return title;
    }
    std::string title;
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        title = plain;
        XFree(plain);
    }
    return title;
}

// Another client's windows can go away while they are read. Xlib's default handler would end
// the whole process on the BadWindow that follows, leaving the programs it started holding the
// test runner's output open; while this lives, errors are dropped and reads fail instead.
class IgnoredXErrors {
public:
    explicit IgnoredXErrors(Display* display) : m_display(display) {
        XSync(m_display, False);
        m_previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~IgnoredXErrors() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

namespace detail {

inline std::optional<Window> findViewableWindowUnder(Display* display, Window window,
                                                     const char* name) {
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
        found = findViewableWindowUnder(display, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace detail

// A viewable window under `window` (itself included) titled `name`, if there is one.
inline std::optional<Window> findViewableWindow(Display* display, Window window, const char* name) {
    const IgnoredXErrors ignored(display);
    return detail::findViewableWindowUnder(display, window, name);
}

} // namespace hovrin::test
