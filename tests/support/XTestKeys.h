#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <utility>

namespace hovrin::test {

// Control+Alt and the key, pressed and released through XTest in reverse order, as a user's
// hot-key chord arrives.
inline void pressControlAltKey(Display* display, KeySym key) {
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode code = XKeysymToKeycode(display, key);
    for (const KeyCode k : {control, alt, code})
        XTestFakeKeyEvent(display, k, True, CurrentTime);
    for (const KeyCode k : {code, alt, control})
        XTestFakeKeyEvent(display, k, False, CurrentTime);
    XSync(display, False);
}

// Where the X server has the pointer, in root coordinates.
inline std::pair<int, int> pointerPosition(Display* display) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    return {rootX, rootY};
}

} // namespace hovrin::test
