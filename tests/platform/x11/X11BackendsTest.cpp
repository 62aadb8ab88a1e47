// The X11 backends against a private Xvfb with two RandR monitors, 800 × 900 side by side.
#include "app/Platform/linux/x11/X11Backends.h"

#include "XvfbServer.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/x11/X11InputEvents.h"
#include "app/Platform/linux/x11/X11KeyShortcuts.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Services/EventSynthesizer.h"
#include "app/Services/ScreenGeometry.h"
#include "support/PollUntil.h"
#include "support/ToolCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hovrin {

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

namespace {

using Rects = std::vector<Rect>;

const Rect leftMonitor{0, 0, 800, 900};
const Rect rightMonitor{800, 0, 800, 900};

// Polls `done` (running the loop's posted work each time) for at most two seconds.
bool waitFor(ManualMainLoop& loop, const std::function<bool()>& done) {
    return test::pollUntil(
        [&] {
            loop.runPending();
            return done();
        },
        std::chrono::seconds(2), std::chrono::milliseconds(5));
}

// A window of the test's own that records what input reaches it.
class TestWindow {
public:
    static constexpr Rect frame{100, 100, 400, 300};

    explicit TestWindow(Display* display) : m_display(display) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                                KeyReleaseMask | ButtonMotionMask | StructureNotifyMask;
        m_window = XCreateWindow(display, DefaultRootWindow(display), int(frame.x), int(frame.y),
                                 unsigned(frame.width), unsigned(frame.height), 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                                 &attributes);
        XMapRaised(display, m_window);
        XSync(display, False);
        for (int i = 0; i < 400 && !m_mapped; ++i) {
            drain();
            if (!m_mapped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
        XSync(display, False);
        drain();
        m_events.clear();
    }
    ~TestWindow() { XDestroyWindow(m_display, m_window); }

    bool mapped() const { return m_mapped; }

    // Everything that reached the window since the last call. The round trip through `input`
    // first means the server has handled all it posted, so every resulting event comes before
    // the answer to the XSync on our connection.
    std::vector<XEvent> takeEvents(const InputEvents& input) {
        (void)input.pointerLocation();
        XSync(m_display, False);
        drain();
        std::vector<XEvent> events;
        events.swap(m_events);
        return events;
    }

private:
    void drain() {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify) {
                m_mapped = true;
            } else if (event.type == ButtonPress || event.type == ButtonRelease ||
                       event.type == KeyPress || event.type == KeyRelease ||
                       event.type == MotionNotify) {
                m_events.push_back(event);
            }
        }
    }

    Display* m_display;
    Window m_window = 0;
    bool m_mapped = false;
    std::vector<XEvent> m_events;
};

class X11BackendsTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = test::firstMissing({"Xvfb", "xrandr"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing +
                                   " is not installed (packages xvfb, x11-xserver-utils)");
        }
        std::string error;
        m_server = test::XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        // The output goes to the left monitor, so no automatic monitor covers the whole screen.
        ASSERT_TRUE(xrandr({"--setmonitor", "*LEFT", "800/211x900/238+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "RIGHT", "800/211x900/238+800+0", "none"}));

        m_display = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
        m_backends = X11Backends::open(m_loop, m_server->displayName());
        ASSERT_TRUE(m_backends) << m_backends.error;
    }

    void TearDown() override {
        // Everything that holds a connection goes before the server.
        m_backends = {};
        if (m_display) {
            XCloseDisplay(m_display);
        }
        m_server.reset();
    }

    bool xrandr(std::vector<std::string> args) {
        args.insert(args.begin(), "xrandr");
        return m_server->run(args);
    }

    Vec2 queryPointer() {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy,
                      &mask);
        return {double(x), double(y)};
    }

    // The modifier bit (ShiftMask ... Mod5Mask) the server maps a modifier keysym to.
    unsigned int modifierMask(KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        XModifierKeymap* map = XGetModifierMapping(m_display);
        unsigned int mask = 0;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[modifier * map->max_keypermod + k] == code) {
                    mask |= 1u << modifier;
                }
            }
        }
        XFreeModifiermap(map);
        return mask;
    }

    InputEvents& input() { return *m_backends.input; }
    Displays& displays() { return *m_backends.displays; }

    ManualMainLoop m_loop;
    std::unique_ptr<test::XvfbServer> m_server;
    Display* m_display = nullptr;
    X11Backends m_backends;
};

TEST_F(X11BackendsTest, PostedMoveIsWherePointerQueriesSayItIs) {
    EventSynthesizer synth(input());
    struct Case {
        Vec2 to;
        Vec2 expected;
    };
    // A fraction stays in its pixel, so a point clamped to a last column stays on its display.
    const std::vector<Case> cases{
        {{300, 200}, {300, 200}},
        {{799.7, 10.2}, {799, 10}},
        {{1200, 450}, {1200, 450}},
        {{0, 899.99}, {0, 899}},
    };
    for (const Case& c : cases) {
        synth.move(c.to);
        EXPECT_EQ(input().pointerLocation(), c.expected);
        EXPECT_EQ(queryPointer(), c.expected);
    }
}

TEST_F(X11BackendsTest, RecentPointerLocationLagsAtMostTwoCalls) {
    EventSynthesizer synth(input());
    const auto warp = [this](int x, int y) {
        XWarpPointer(m_display, 0, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    };
    const double frame = 1.0 / 120;
    warp(40, 40);
    EXPECT_EQ(input().recentPointerLocation(), (Vec2{40, 40}));

    // A frame loop that asks, then moves; every fifth frame moves nothing, so no post carries
    // the query it queued. Each answer is one of the last three points posted.
    std::vector<Vec2> posted{{40, 40}};
    for (int i = 1; i <= 30; ++i) {
        m_loop.advance(frame);
        const std::optional<Vec2> r = input().recentPointerLocation();
        ASSERT_TRUE(r) << i;
        const auto recent =
            std::vector<Vec2>(posted.end() - std::min<long>(3, long(posted.size())), posted.end());
        EXPECT_NE(std::find(recent.begin(), recent.end(), *r), recent.end())
            << "frame " << i << " answered (" << r->x << ", " << r->y << ")";
        if (i % 5 != 0) {
            const Vec2 p{40.0 + 10 * i, 40.0 + 5 * i};
            synth.move(p);
            posted.push_back(p);
        }
    }

    // Another client moves the pointer while nothing is posted: the third call at the latest
    // tells, since each answer describes the pointer at most two calls back.
    warp(600, 300);
    bool seen = false;
    for (int i = 0; i < 3 && !seen; ++i) {
        m_loop.advance(frame);
        seen = input().recentPointerLocation() == Vec2{600, 300};
    }
    EXPECT_TRUE(seen);

    // After a pause, the query left from before is no answer: the first call asks afresh. The
    // round trip makes sure the server answered that query before the pointer moved.
    m_loop.advance(frame);
    (void)input().recentPointerLocation();
    (void)input().pointerLocation();
    m_loop.advance(1.0);
    warp(100, 700);
    EXPECT_EQ(input().recentPointerLocation(), (Vec2{100, 700}));
}

TEST_F(X11BackendsTest, WindowReceivesClicksAndDoubleClicks) {
    TestWindow window(m_display);
    ASSERT_TRUE(window.mapped());
    EventSynthesizer synth(input());
    struct Case {
        std::string name;
        MouseButton button;
        int count;
        unsigned int xButton;
    };
    const std::vector<Case> cases{
        {"left", MouseButton::left, 1, Button1},
        {"right", MouseButton::right, 1, Button3},
        {"centre", MouseButton::center, 1, Button2},
        {"double", MouseButton::left, 2, Button1},
    };
    const Vec2 at{150, 160};
    for (const Case& c : cases) {
        synth.click(c.button, at, c.count);
        const std::vector<XEvent> events = window.takeEvents(input());
        ASSERT_EQ(events.size(), 2u * unsigned(c.count)) << c.name;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const XButtonEvent& e = events[i].xbutton;
            EXPECT_EQ(e.type, i % 2 == 0 ? ButtonPress : ButtonRelease) << c.name << " " << i;
            EXPECT_EQ(e.button, c.xButton) << c.name;
            EXPECT_EQ(e.x_root, 150);
            EXPECT_EQ(e.y_root, 160);
        }
        if (c.count == 2) {
            // Back to back, well inside any toolkit's double-click time (GTK's is 400 ms).
            EXPECT_LT(events[2].xbutton.time - events[0].xbutton.time, 400u);
        }
    }
}

TEST_F(X11BackendsTest, DragHoldsTheButtonWhileMoving) {
    TestWindow window(m_display);
    ASSERT_TRUE(window.mapped());
    EventSynthesizer synth(input());
    synth.pressLeft({150, 150});
    synth.move({220, 180});
    synth.move({260, 190});
    synth.releaseLeft({260, 190});

    const std::vector<XEvent> events = window.takeEvents(input());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, ButtonPress);
    EXPECT_EQ(events[0].xbutton.button, unsigned(Button1));
    for (int i : {1, 2}) {
        EXPECT_EQ(events[i].type, MotionNotify);
        EXPECT_NE(events[i].xmotion.state & Button1Mask, 0u) << "motion " << i;
    }
    EXPECT_EQ(events[2].xmotion.x_root, 260);
    EXPECT_EQ(events[3].type, ButtonRelease);
    EXPECT_EQ(events[3].xbutton.x_root, 260);
    EXPECT_EQ(events[3].xbutton.y_root, 190);
}

TEST_F(X11BackendsTest, ScrollBecomesWheelClicksWithTheRemainderCarried) {
    TestWindow window(m_display);
    ASSERT_TRUE(window.mapped());
    EventSynthesizer synth(input());
    synth.move({300, 250}); // wheel clicks go to the window under the pointer
    (void)window.takeEvents(input());

    constexpr int step = X11InputEvents::pixelsPerWheelStep;
    struct Case {
        std::int32_t vertical;
        std::int32_t horizontal;
        std::map<unsigned int, int> clicks; // X button → presses
    };
    // Positive vertical is up (button 4), positive horizontal is left (button 6).
    const std::vector<Case> cases{
        {2 * step + 20, 0, {{4, 2}}},
        {step - 20, 0, {{4, 1}}}, // 20 left over + 30 more make a click
        {-(step - 1), 0, {}},
        {-1, 0, {{5, 1}}},
        {0, -step - step / 2, {{7, 1}}},
        {0, step / 2, {}}, // uses up the half step gathered to the right
        {3, 2 * step, {{6, 2}}},
        {step - 3, -step, {{4, 1}, {7, 1}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        synth.scroll(cases[i].vertical, cases[i].horizontal);
        std::map<unsigned int, int> presses;
        int releases = 0;
        for (const XEvent& e : window.takeEvents(input())) {
            if (e.type == ButtonPress) {
                ++presses[e.xbutton.button];
            } else if (e.type == ButtonRelease) {
                ++releases;
            }
        }
        EXPECT_EQ(presses, cases[i].clicks) << "call " << i;
        int expectedReleases = 0;
        for (const auto& [button, count] : cases[i].clicks) {
            expectedReleases += count;
        }
        EXPECT_EQ(releases, expectedReleases) << "call " << i;
    }
}

TEST_F(X11BackendsTest, SystemKeysArriveAsTheirShortcuts) {
    TestWindow window(m_display);
    ASSERT_TRUE(window.mapped());
    EventSynthesizer synth(input());
    synth.move({300, 250});

    for (const X11Shortcut& shortcut : x11Shortcuts()) {
        const std::string name(shortcut.keys);
        synth.tapKey(shortcut.keyCode, shortcut.flags);
        const std::vector<XEvent> events = window.takeEvents(input());

        // Modifiers down, key down, key up, modifiers up in reverse.
        std::vector<std::pair<int, KeySym>> expected;
        unsigned int held = 0;
        for (KeySym modifier : shortcut.modifiers) {
            expected.emplace_back(KeyPress, modifier);
            held |= modifierMask(modifier);
        }
        expected.emplace_back(KeyPress, shortcut.key);
        expected.emplace_back(KeyRelease, shortcut.key);
        for (auto it = shortcut.modifiers.rbegin(); it != shortcut.modifiers.rend(); ++it) {
            expected.emplace_back(KeyRelease, *it);
        }

        std::vector<std::pair<int, KeySym>> seen;
        for (XEvent e : events) {
            seen.emplace_back(e.type, XLookupKeysym(&e.xkey, 0));
            if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == shortcut.key) {
                // The application sees the key with the modifiers held.
                EXPECT_EQ(e.xkey.state & 0xff, held) << name;
            }
        }
        EXPECT_EQ(seen, expected) << name;
    }
    EXPECT_NE(modifierMask(XK_Alt_L), 0u); // the Alt+Left case really checked a modifier
}

TEST_F(X11BackendsTest, UnknownKeyIsLoggedOnceAndPostsNothing) {
    auto sink = std::make_shared<CapturingLogSink>();
    auto previous = Diagnostics::setSink(sink);
    TestWindow window(m_display);
    ASSERT_TRUE(window.mapped());
    EventSynthesizer synth(input());
    synth.move({300, 250});

    synth.tapKey(0, 0);
    synth.tapKey(0, 0);
    synth.tapKey(126, KeyFlags::command);
    EXPECT_TRUE(window.takeEvents(input()).empty());
    Diagnostics::setSink(previous);

    EXPECT_EQ(sink->count("No Linux shortcut for key code 0 with flags 0x0;"), 1u);
    EXPECT_EQ(sink->count("No Linux shortcut for key code 126 with flags 0x100000;"), 1u);
}

TEST_F(X11BackendsTest, DisplaysAreTheMonitorsPrimaryFirst) {
    EXPECT_EQ(displays().activeDisplayBounds(), (Rects{leftMonitor, rightMonitor}));
    EXPECT_EQ(displays().mainDisplayBounds(), leftMonitor);
    EXPECT_EQ(displays().primaryScreenFrame(), leftMonitor);

    // Make the right one primary; a monitor name can only be set again once deleted.
    ASSERT_TRUE(xrandr({"--delmonitor", "RIGHT"}));
    ASSERT_TRUE(xrandr({"--delmonitor", "LEFT"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "LEFT", "800/211x900/238+0+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "*RIGHT", "800/211x900/238+800+0", "none"}));
    EXPECT_EQ(displays().activeDisplayBounds(), (Rects{rightMonitor, leftMonitor}));
    EXPECT_EQ(displays().mainDisplayBounds(), rightMonitor);

    ScreenGeometry geometry(displays());
    EXPECT_EQ(geometry.displays(), (Rects{rightMonitor, leftMonitor}));
    EXPECT_EQ(geometry.cocoaPoint({100, 0}), (Vec2{100, 900}));
    EXPECT_EQ(geometry.clamp({1700, 950}, {1000, 800}), (Vec2{1599, 899}));
}

TEST_F(X11BackendsTest, ScreenChangeRefreshesTheDisplayList) {
    ScreenGeometry geometry(displays());
    int notices = 0;
    displays().setChangeHandler([&] {
        ++notices;
        geometry.refresh();
    });
    ASSERT_EQ(geometry.displays(), (Rects{leftMonitor, rightMonitor}));

    ASSERT_TRUE(xrandr({"--delmonitor", "RIGHT"}));
    EXPECT_TRUE(waitFor(m_loop, [&] { return geometry.displays() == Rects{leftMonitor}; }))
        << notices << " notices";

    const int before = notices;
    ASSERT_TRUE(xrandr({"--setmonitor", "NARROW", "600/158x900/238+800+0", "none"}));
    EXPECT_TRUE(waitFor(m_loop, [&] {
        return geometry.displays() == Rects{leftMonitor, Rect{800, 0, 600, 900}};
    }));
    EXPECT_GT(notices, before);
}

// Adds a second master device pair and presses a key through its XTest keyboard: to the
// server a keyboard other than the one our backend types through.
class SecondKeyboard {
public:
    explicit SecondKeyboard(Display* display) : m_display(display) {
        XIAddMasterInfo add{XIAddMaster, const_cast<char*>("second"), True, True};
        XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        XSync(display, False);
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(devices[i].name, "second XTEST keyboard") == 0) {
                m_device = XOpenDevice(display, XID(devices[i].deviceid));
            }
        }
        XIFreeDeviceInfo(devices);
    }
    ~SecondKeyboard() {
        if (m_device) {
            XCloseDevice(m_display, m_device);
        }
    }

    bool ready() const { return m_device != nullptr; }

    void tap(KeySym keysym) {
        const unsigned int code = XKeysymToKeycode(m_display, keysym);
        XTestFakeDeviceKeyEvent(m_display, m_device, code, True, nullptr, 0, CurrentTime);
        XTestFakeDeviceKeyEvent(m_display, m_device, code, False, nullptr, 0, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    XDevice* m_device = nullptr;
};

TEST_F(X11BackendsTest, OnlyOtherKeyboardsResetTheKeyIdleTime) {
    // Measured from the backend's start until the first press.
    EXPECT_DOUBLE_EQ(input().secondsSinceLastKeyPress(), 0.0);
    m_loop.advance(3);
    EXPECT_DOUBLE_EQ(input().secondsSinceLastKeyPress(), 3.0);

    int notices = 0;
    displays().setChangeHandler([&] { ++notices; });
    EventSynthesizer synth(input());
    for (const X11Shortcut& shortcut : x11Shortcuts()) {
        synth.tapKey(shortcut.keyCode, shortcut.flags);
    }
    synth.move({400, 300});
    synth.click(MouseButton::left, {400, 300}, 2);
    synth.scroll(120, -120);
    (void)input().pointerLocation(); // the server has handled all of it

    // A screen change after them reaches the listener after their raw events, so once its
    // notice is in, the listener has seen and judged every key we typed.
    ASSERT_TRUE(xrandr({"--delmonitor", "RIGHT"}));
    ASSERT_TRUE(waitFor(m_loop, [&] { return notices > 0; }));
    EXPECT_DOUBLE_EQ(input().secondsSinceLastKeyPress(), 3.0);

    SecondKeyboard keyboard(m_display);
    ASSERT_TRUE(keyboard.ready());
    m_loop.advance(2);
    keyboard.tap(XK_b);
    EXPECT_TRUE(waitFor(m_loop, [&] { return input().secondsSinceLastKeyPress() == 0.0; }))
        << input().secondsSinceLastKeyPress();
    m_loop.advance(1.5);
    EXPECT_DOUBLE_EQ(input().secondsSinceLastKeyPress(), 1.5);
}

} // namespace
} // namespace hovrin
