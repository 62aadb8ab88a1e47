#include "app/Platform/linux/x11/X11InputEvents.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/x11/X11EventListener.h"
#include "app/Platform/linux/x11/X11KeyShortcuts.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>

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

X11InputEvents::~X11InputEvents() {
    if (m_pointerQuery) {
        xcb_discard_reply(XGetXCBConnection(m_display.get()), m_pointerQuery->sequence);
    }
}

void X11InputEvents::postMouse(const MouseEvent& event) {
    if (!event.point.isFinite()) {
        return;
    }
    Display* d = m_display.get();
    const int x = toPixel(event.point.x);
    const int y = toPixel(event.point.y);
    // A drag is a plain motion: the button stays held from its down event. Motions, many a
    // second, go out through XCB so that one write carries them with a pointer query queued
    // by recentPointerLocation().
    if (event.type == MouseEventType::moved || event.type == MouseEventType::leftDragged) {
        xcb_test_fake_input(XGetXCBConnection(d), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        flush(Through::xcb);
        return;
    }
    // Every event carries its position, as a Quartz button event does, so the pointer goes
    // there first. A button event asks where the pointer is (a round trip, but clicks are rare)
    // so that a click in place adds no motion event of its own. X has no click-state field;
    // clients count a double click from two quick pairs.
    if (pointerLocation() != Vec2{static_cast<double>(x), static_cast<double>(y)}) {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    }

    unsigned int button = 0;
    bool press = false;
    switch (event.type) {
    case MouseEventType::moved:
    case MouseEventType::leftDragged:
        return;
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
    flush(Through::xlib);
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
    flush(Through::xlib);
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
    flush(Through::xlib);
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

void X11InputEvents::flush(Through path) {
    // Whichever library writes first writes out what the other one queued before, so one flush
    // of the library last used sends everything.
    if (path == Through::xcb) {
        xcb_flush(XGetXCBConnection(m_display.get()));
    } else {
        XFlush(m_display.get());
    }
    if (m_pointerQuery) {
        m_pointerQuery->sent = true;
    }
}

std::optional<Vec2> X11InputEvents::recentPointerLocation() {
    xcb_connection_t* c = XGetXCBConnection(m_display.get());
    const double now = m_loop.now();
    if (m_pointerQuery && now - m_pointerQuery->queuedAt > maxPointerQueryAge) {
        // Left from an earlier run of calls: the pointer may have gone anywhere since.
        xcb_discard_reply(c, m_pointerQuery->sequence);
        m_pointerQuery.reset();
    }
    if (!m_pointerQuery) {
        m_recentPointer = pointerLocation();
    } else if (!m_pointerQuery->sent) {
        // Nothing was posted since the last call, so nothing carried the query: send it now and
        // answer from the one before, which is as good while the pointer is left alone.
        xcb_flush(c);
        m_pointerQuery->sent = true;
        return m_recentPointer;
    } else {
        // Sent at least a frame ago, so its answer is normally waiting in the socket: read it
        // without first polling for it, and wait only if it is not there yet.
        void* answer = nullptr;
        if (xcb_poll_for_reply(c, m_pointerQuery->sequence, &answer, nullptr) == 0) {
            answer = xcb_query_pointer_reply(
                c, xcb_query_pointer_cookie_t{m_pointerQuery->sequence}, nullptr);
        }
        auto* reply = static_cast<xcb_query_pointer_reply_t*>(answer);
        m_recentPointer.reset();
        if (reply && reply->same_screen) {
            m_recentPointer =
                Vec2{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)};
        }
        std::free(reply);
    }
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(m_display.get()));
    m_pointerQuery = PointerQuery{xcb_query_pointer(c, root).sequence, now, false};
    return m_recentPointer;
}

double X11InputEvents::secondsSinceLastKeyPress() const {
    return std::max(0.0, m_loop.now() - m_listener->lastKeyPressTime());
}

} // namespace hovrin
