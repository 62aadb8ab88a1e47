#include "app/Platform/linux/x11/X11Backends.h"

#include "app/Platform/linux/x11/X11Displays.h"
#include "app/Platform/linux/x11/X11EventListener.h"
#include "app/Platform/linux/x11/X11InputEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>
#include <functional>
#include <utility>

namespace hovrin {

void XDisplayCloser::operator()(_XDisplay* display) const {
    if (display) {
        XCloseDisplay(display);
    }
}

namespace {

X11Backends failure(std::string message) {
    X11Backends backends;
    backends.error = std::move(message);
    return backends;
}

// A vanished server must not end the process from inside Xlib: returning here leaves the
// connection marked dead, and later calls on it do nothing.
void ignoreIoErrorExit(Display*, void*) {}

XDisplayPtr openConnection(const std::string& name) {
    XDisplayPtr display(XOpenDisplay(name.c_str()));
    if (display) {
        XSetIOErrorExitHandler(display.get(), ignoreIoErrorExit, nullptr);
    }
    return display;
}

} // namespace

X11Backends X11Backends::open(MainLoop& loop, const std::string& displayName) {
    std::string name = displayName;
    if (name.empty()) {
        const char* fromEnvironment = std::getenv("DISPLAY");
        name = fromEnvironment ? fromEnvironment : "";
    }
    if (name.empty()) {
        return failure("DISPLAY is not set: Hovrin needs an X11 session (or Xwayland) to move "
                       "the pointer");
    }
    const std::string where = "The X display \"" + name + "\"";

    // Two connections are used from two threads.
    XInitThreads();
    XDisplayPtr main = openConnection(name);
    if (!main) {
        return failure("Cannot open the X display \"" + name +
                       "\": no X server answers there or it refuses the connection (check "
                       "DISPLAY and XAUTHORITY)");
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(main.get(), &eventBase, &errorBase, &major, &minor)) {
        return failure(where + " has no XTEST extension, which Hovrin needs to move the "
                               "pointer, click and press keys");
    }
    int randrEventBase = 0, randrErrorBase = 0;
    int randrMajor = 0, randrMinor = 0;
    if (!XRRQueryExtension(main.get(), &randrEventBase, &randrErrorBase) ||
        !XRRQueryVersion(main.get(), &randrMajor, &randrMinor) ||
        (randrMajor == 1 && randrMinor < 5) || randrMajor < 1) {
        return failure(where + " has no RandR 1.5, which Hovrin needs to list the monitors");
    }

    XDisplayPtr listening = openConnection(name);
    if (!listening) {
        return failure("Cannot open a second connection to the X display \"" + name + "\"");
    }
    int xinputOpcode = 0, xinputEvent = 0, xinputError = 0;
    int xinputMajor = 2, xinputMinor = 2;
    // Raw events reach the root window regardless of grabs from XInput 2.1 on; 2.2 is what
    // every current server offers.
    if (!XQueryExtension(listening.get(), "XInputExtension", &xinputOpcode, &xinputEvent,
                         &xinputError) ||
        XIQueryVersion(listening.get(), &xinputMajor, &xinputMinor) != Success ||
        (xinputMajor == 2 && xinputMinor < 2)) {
        return failure(where + " has no XInput 2.2, which Hovrin needs to notice key presses");
    }
    int listenerRandrEvent = 0, listenerRandrError = 0;
    XRRQueryExtension(listening.get(), &listenerRandrEvent, &listenerRandrError);

    auto handler = std::make_shared<std::function<void()>>();
    auto onScreenChange = [&loop, weak = std::weak_ptr(handler)] {
        loop.post([weak] {
            if (auto slot = weak.lock(); slot && *slot) {
                (*slot)();
            }
        });
    };
    auto listener = std::make_shared<X11EventListener>(
        loop, std::move(listening), xinputOpcode, listenerRandrEvent, std::move(onScreenChange));

    std::shared_ptr<_XDisplay> shared(main.release(), XDisplayCloser{});
    X11Backends backends;
    backends.input = std::make_unique<X11InputEvents>(loop, shared, listener);
    backends.displays = std::make_unique<X11Displays>(shared, listener, std::move(handler));
    return backends;
}

} // namespace hovrin
