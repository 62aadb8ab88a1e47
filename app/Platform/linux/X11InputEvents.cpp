#include "app/Platform/linux/X11InputEvents.h"

#include "app/Platform/linux/X11EventListener.h"
#include "app/Platform/linux/X11KeyShortcuts.h"
#include "app/Services/Diagnostics.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hovrin {
namespace {

// X coordinates are 16-bit; the pixel that holds a point is the one its floor names, so a point
// clamped to a display's last column (maxX − 1 + fraction) stays on that display.
int toPixel(double v) {
    return static_cast<int>(std::clamp(std::floor(v), -32768.0, 32767.0));
}

// X button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheels, then the extra buttons
// (8 back, 9 forward, 10); the XTest pointer has ten. 0 means no such button.
unsigned int xButton(MouseButton button) {
    const auto n = static_cast<std::uint32_t>(button);
    switch (n) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return n <= 5 ? n + 5 : 0;
    }
}

constexpr unsigned int wheelUp = 4, wheelDown = 5, wheelLeft = 6, wheelRight = 7;

} // namespace

X11InputEvents::X11InputEvents(MainLoop& loop, std::shared_ptr<_XDisplay> display,
                               std::shared_ptr<X11EventListener> listener)
    : m_loop(loop), m_display(std::move(display)), m_listener(std::move(listener)) {}

X11InputEvents::~X11InputEvents() = default;

void X11InputEvents::postMouse(const MouseEvent& event) {
    if (!event.point.isFinite()) {
        return;
    }
    Display* d = m_display.get();
    const int x = toPixel(event.point.x);
    const int y = toPixel(event.point.y);
    const bool isMotion =
        event.type == MouseEventType::moved || event.type == MouseEventType::leftDragged;
    // Every event carries its position, as a Quartz button event does, so the pointer goes
    // there first. A button event asks where the pointer is (a round trip, but clicks are rare)
    // so that a click in place adds no motion event of its own. A drag is a plain motion: the
    // button stays held from its down event. X has no click-state field; clients count a
    // double click from two quick pairs.
    if (isMotion || pointerLocation() != Vec2{static_cast<double>(x), static_cast<double>(y)}) {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    }

    unsigned int button = 0;
    bool press = false;
    switch (event.type) {
    case MouseEventType::moved:
    case MouseEventType::leftDragged:
        break;
    case MouseEventType::leftDown:
    case MouseEventType::leftUp:
        button = 1;
        press = event.type == MouseEventType::leftDown;
        break;
    case MouseEventType::rightDown:
    case MouseEventType::rightUp:
        button = 3;
        press = event.type == MouseEventType::rightDown;
        break;
    case MouseEventType::otherDown:
    case MouseEventType::otherUp:
        button = xButton(event.button);
        press = event.type == MouseEventType::otherDown;
        if (button == 0 &&
            m_unknownButtons.insert(static_cast<std::uint32_t>(event.button)).second) {
            Diagnostics::log().error("No X button for mouse button " +
                                     std::to_string(static_cast<std::uint32_t>(event.button)) +
                                     "; its clicks are ignored");
        }
        break;
    }
    if (button != 0) {
        XTestFakeButtonEvent(d, button, press ? True : False, CurrentTime);
    }
    XFlush(d);
}

void X11InputEvents::clickWheel(unsigned int button, int count) {
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(m_display.get(), button, True, CurrentTime);
        XTestFakeButtonEvent(m_display.get(), button, False, CurrentTime);
    }
}

void X11InputEvents::postPixelScroll(std::int32_t vertical, std::int32_t horizontal) {
    // Positive amounts scroll up and left, as the wheel buttons 4 and 6 do.
    const int up = m_vertical.add(vertical);
    const int left = m_horizontal.add(horizontal);
    if (up == 0 && left == 0) {
        return;
    }
    clickWheel(up > 0 ? wheelUp : wheelDown, std::abs(up));
    clickWheel(left > 0 ? wheelLeft : wheelRight, std::abs(left));
    XFlush(m_display.get());
}

void X11InputEvents::fakeKey(unsigned long keysym, bool down) {
    Display* d = m_display.get();
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (code == 0) {
        if (m_unmappedKeysyms.insert(keysym).second) {
            const char* name = XKeysymToString(keysym);
            Diagnostics::log().error(std::string("The keyboard map has no key for ") +
                                     (name ? name : "an unnamed keysym") + "; it is left out");
        }
        return;
    }
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

void X11InputEvents::postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) {
    const X11Shortcut* shortcut = findX11Shortcut(keyCode, flags);
    if (!shortcut) {
        if (m_unknownKeys.emplace(keyCode, flags).second) {
            char text[112];
            std::snprintf(text, sizeof text,
                          "No Linux shortcut for key code %u with flags 0x%llx; ignored",
                          static_cast<unsigned>(keyCode), static_cast<unsigned long long>(flags));
            Diagnostics::log().error(text);
        }
        return;
    }
    // Modifiers go down before the key and come up after it, in reverse order.
    if (down) {
        for (unsigned long modifier : shortcut->modifiers) {
            fakeKey(modifier, true);
        }
        fakeKey(shortcut->key, true);
    } else {
        fakeKey(shortcut->key, false);
        for (auto it = shortcut->modifiers.rbegin(); it != shortcut->modifiers.rend(); ++it) {
            fakeKey(*it, false);
        }
    }
    XFlush(m_display.get());
}

std::optional<Vec2> X11InputEvents::pointerLocation() const {
    Display* d = m_display.get();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &mask)) {
        return std::nullopt; // the pointer is on another screen of this display
    }
    return Vec2{static_cast<double>(rootX), static_cast<double>(rootY)};
}

double X11InputEvents::secondsSinceLastKeyPress() const {
    return std::max(0.0, m_loop.now() - m_listener->lastKeyPressTime());
}

} // namespace hovrin
