#include "app/Platform/linux/hotkeys/X11HotKeyEventManager.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/hotkeys/X11HotKeyMapping.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hovrin {

static_assert(X11HotKeyEventManager::takenStatus == BadAccess);
static_assert(X11HotKeyEventManager::badValueStatus == BadValue);

namespace {

// Xlib reports a refused grab asynchronously, through the one error handler of the process.
// While a trap is set, errors of our connection from its first request on are kept instead
// of ending the process; everything else goes on to the handler that was there before.
class GrabErrorTrap {
public:
    explicit GrabErrorTrap(Display* display) : m_lock(s_mutex) {
        s_display.store(display);
        s_firstSerial.store(NextRequest(display));
        s_error.store(Success);
        s_previous.store(XSetErrorHandler(handle));
    }
    ~GrabErrorTrap() {
        XSetErrorHandler(s_previous.load());
        s_display.store(nullptr);
    }
    GrabErrorTrap(const GrabErrorTrap&) = delete;
    GrabErrorTrap& operator=(const GrabErrorTrap&) = delete;

    // Waits for the server to answer every request sent since the trap was set; returns the
    // first error among them, or Success.
    int finish() {
        XSync(s_display.load(), False);
        return s_error.load();
    }

private:
    static int handle(Display* display, XErrorEvent* event) {
        if (display == s_display.load() && event->serial >= s_firstSerial.load()) {
            int none = Success;
            s_error.compare_exchange_strong(none, event->error_code);
            return 0;
        }
        const XErrorHandler previous = s_previous.load();
        return previous ? previous(display, event) : 0;
    }

    static inline std::mutex s_mutex;
    static inline std::atomic<Display*> s_display{nullptr};
    static inline std::atomic<unsigned long> s_firstSerial{0};
    static inline std::atomic<int> s_error{Success};
    static inline std::atomic<XErrorHandler> s_previous{nullptr};

    std::lock_guard<std::mutex> m_lock;
};

// A vanished server must not end the process from inside Xlib: returning here leaves the
// connection marked dead, and later calls on it do nothing.
void ignoreIoErrorExit(Display*, void*) {}

// The modifier bit NumLock is mapped to (Mod2 on most keyboards), 0 when it is not mapped.
unsigned numLockMask(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    if (map && numLock != 0) {
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) {
                    mask = 1u << modifier;
                    break;
                }
            }
        }
    }
    if (map) {
        XFreeModifiermap(map);
    }
    return mask;
}

} // namespace

struct X11HotKeyEventManager::Impl {
    struct Grab {
        KeyCode keycode = 0;
        unsigned modifiers = 0;
        std::vector<unsigned> variants;
        HotKeyIdentity identity;
    };
    // Shared with presses posted to the loop, which may run after the manager is gone.
    struct Delivery {
        PressHandler handler;
    };

    Impl(MainLoop& mainLoop, Display* connection, int wakeReadFd, int wakeWriteFd)
        : loop(mainLoop), display(connection), root(DefaultRootWindow(connection)),
          numLock(numLockMask(connection)), wakeRead(wakeReadFd), wakeWrite(wakeWriteFd) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
        detectableRepeat = supported == True;
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        delivery.reset();
        stopping.store(true);
        wake();
        thread.join();
        for (const auto& [ref, grab] : grabs) {
            ungrab(grab);
        }
        XSync(display, False);
        XCloseDisplay(display);
        close(wakeRead);
        close(wakeWrite);
    }

    void wake() {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(wakeWrite, &byte, 1);
    }

    void ungrab(const Grab& grab) {
        for (const unsigned variant : grab.variants) {
            XUngrabKey(display, grab.keycode, variant, root);
        }
    }

    bool isRegistered(HotKeyRef ref) {
        std::lock_guard lock(grabsMutex);
        return grabs.count(ref) != 0;
    }

    void run();
    void keyPressed(const XKeyEvent& key);

    MainLoop& loop;
    Display* const display;
    const Window root;
    const unsigned numLock;
    const int wakeRead;
    const int wakeWrite;
    std::shared_ptr<Delivery> delivery = std::make_shared<Delivery>();

    std::mutex grabsMutex; // the listener matches presses while the main thread registers
    std::map<HotKeyRef, Grab> grabs;
    HotKeyRef nextRef = 1;

    std::atomic<bool> stopping{false};
    // With detectable auto-repeat the server repeats a held key as presses alone; without it,
    // as a release and a press with the same time stamp.
    bool detectableRepeat = false;
    // Listener thread only: the last key event, to recognise a repeat by.
    int lastKeyType = 0;
    unsigned lastKeycode = 0;
    Time lastKeyTime = 0;
    std::thread thread;
};

void X11HotKeyEventManager::Impl::keyPressed(const XKeyEvent& key) {
    // A grab stays active until the key that started it is released, and that release comes
    // here; so the last event seen before going blind is always a release, and with detectable
    // auto-repeat a press right after a press of the same key can only be a repeat.
    const bool repeat = key.keycode == lastKeycode &&
                        (detectableRepeat ? lastKeyType == KeyPress
                                          : lastKeyType == KeyRelease && key.time == lastKeyTime);
    lastKeyType = KeyPress;
    lastKeycode = key.keycode;
    lastKeyTime = key.time;
    if (repeat) {
        return;
    }
    const unsigned state = X11HotKeyMapping::significantState(key.state, numLock);
    HotKeyRef ref = 0;
    HotKeyIdentity identity;
    {
        std::lock_guard lock(grabsMutex);
        for (const auto& [candidate, grab] : grabs) {
            if (grab.keycode == key.keycode && grab.modifiers == state) {
                ref = candidate;
                identity = grab.identity;
                break;
            }
        }
    }
    if (ref == 0) {
        return;
    }
    loop.post([this, weak = std::weak_ptr<Delivery>(delivery), ref, identity] {
        // Both checks run on the main thread, where the manager is destroyed and keys are
        // unregistered, so a live delivery also means a live Impl.
        const auto live = weak.lock();
        if (!live || !live->handler || !isRegistered(ref)) {
            return;
        }
        const PressHandler handler = live->handler;
        handler(identity);
    });
}

void X11HotKeyEventManager::Impl::run() {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                keyPressed(event.xkey);
            } else if (event.type == KeyRelease) {
                lastKeyType = KeyRelease;
                lastKeycode = event.xkey.keycode;
                lastKeyTime = event.xkey.time;
            } else if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            }
        }

        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) {
            Diagnostics::log().error("Polling the X connection failed; global shortcuts stop");
            return;
        }
        if (fds[1].revents != 0) {
            char drain[64];
            while (read(wakeRead, drain, sizeof drain) > 0) {
            }
            if (stopping.load()) {
                return;
            }
            // Woken after a registration: its XSync may have queued events without the
            // socket becoming readable again.
            continue;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            Diagnostics::log().error("The X server closed the connection; global shortcuts stop");
            return;
        }
    }
}

X11HotKeyEventManager::X11HotKeyEventManager(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

X11HotKeyEventManager::~X11HotKeyEventManager() = default;

std::unique_ptr<X11HotKeyEventManager>
X11HotKeyEventManager::open(MainLoop& loop, std::string& error, const std::string& displayName) {
    std::string name = displayName;
    if (name.empty()) {
        const char* fromEnvironment = std::getenv("DISPLAY");
        name = fromEnvironment ? fromEnvironment : "";
    }
    if (name.empty()) {
        error = "DISPLAY is not set: global shortcuts need an X11 session (or Xwayland)";
        return nullptr;
    }
    // The connection is used from the main thread and the listener thread.
    XInitThreads();
    Display* display = XOpenDisplay(name.c_str());
    if (!display) {
        error = "Cannot open the X display \"" + name +
                "\" for global shortcuts: no X server answers there or it refuses the "
                "connection (check DISPLAY and XAUTHORITY)";
        return nullptr;
    }
    XSetIOErrorExitHandler(display, ignoreIoErrorExit, nullptr);

    // Without a wake-up pipe the listener could never be told to stop.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        error = "Cannot create a wake-up pipe for the global shortcuts";
        return nullptr;
    }
    return std::unique_ptr<X11HotKeyEventManager>(
        new X11HotKeyEventManager(std::make_unique<Impl>(loop, display, fds[0], fds[1])));
}

void X11HotKeyEventManager::setPressHandler(PressHandler handler) {
    m_impl->delivery->handler = std::move(handler);
}

HotKeyRegistration X11HotKeyEventManager::registerHotKey(std::uint32_t keyCode,
                                                         std::uint32_t modifiers,
                                                         HotKeyIdentity identity) {
    Impl& impl = *m_impl;
    const auto keysym = X11HotKeyMapping::keysym(keyCode);
    const auto xModifiers = X11HotKeyMapping::modifiers(modifiers);
    if (!keysym || !xModifiers) {
        return {badValueStatus, 0};
    }
    Impl::Grab grab;
    grab.modifiers = *xModifiers;
    grab.variants = X11HotKeyMapping::grabVariants(*xModifiers, impl.numLock);
    grab.identity = identity;

    // Held so that the listener cannot read the grab's errors or replies off the connection
    // in the middle of the sequence.
    XLockDisplay(impl.display);
    grab.keycode = XKeysymToKeycode(impl.display, *keysym);
    int status = grab.keycode == 0 ? BadValue : Success;
    if (status == Success) {
        std::lock_guard lock(impl.grabsMutex);
        for (const auto& [ref, held] : impl.grabs) {
            // X would quietly let this client grab its own combination a second time.
            if (held.keycode == grab.keycode && held.modifiers == grab.modifiers) {
                status = BadAccess;
            }
        }
    }
    if (status == Success) {
        GrabErrorTrap trap(impl.display);
        for (const unsigned variant : grab.variants) {
            XGrabKey(impl.display, grab.keycode, variant, impl.root, False, GrabModeAsync,
                     GrabModeAsync);
        }
        status = trap.finish();
        if (status != Success) {
            // Some variants may have been granted; a combination is held whole or not at all.
            // Ungrabbing a variant another client holds leaves its grab alone.
            impl.ungrab(grab);
            XSync(impl.display, False);
        }
    }
    XUnlockDisplay(impl.display);
    impl.wake();

    if (status != Success) {
        return {status, 0};
    }
    std::lock_guard lock(impl.grabsMutex);
    const HotKeyRef ref = impl.nextRef++;
    impl.grabs.emplace(ref, std::move(grab));
    return {hotKeyNoError, ref};
}

HotKeyStatus X11HotKeyEventManager::unregisterHotKey(HotKeyRef ref) {
    Impl& impl = *m_impl;
    Impl::Grab grab;
    {
        std::lock_guard lock(impl.grabsMutex);
        const auto found = impl.grabs.find(ref);
        if (found == impl.grabs.end()) {
            return badValueStatus;
        }
        grab = std::move(found->second);
        impl.grabs.erase(found);
    }
    XLockDisplay(impl.display);
    impl.ungrab(grab);
    XFlush(impl.display);
    XUnlockDisplay(impl.display);
    return hotKeyNoError;
}

} // namespace hovrin
