/*
 * Runs the own-window lookup and the cursor reader against a private Xvfb server, where the
 * fixture acts as a further X client that makes the windows and cursors they look at. The backends
 * are opened by display name and not handed the fixture's connection, so what a test sets up
 * reaches them through the server. The helpers that change the screen therefore end in XSync,
 * which returns once the server has processed the requests. No window manager runs, so a window
 * mapped later lies above earlier ones at the same spot, and the expected answers follow from the
 * rectangles given to window().
 */
#include "../x11/XvfbServer.h"
#include "app/Platform/linux/probe/X11OwnWindows.h"
#include "app/Platform/linux/probe/XFixesCursor.h"
#include "support/ToolCheck.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shapeconst.h>

namespace hovrin {
namespace {

// A test's own X client on the private server: it makes the windows the backends look at.
class X11ProbeBackendsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::onPath("Xvfb")) {
            HOVRIN_SKIP_OUTSIDE_CI("Xvfb is not installed (package xvfb)");
        }
        std::string error;
        m_server = test::XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_display = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // A client has to announce its XFixes version before it uses the extension. This is for
        // m_display, which later makes input regions and cursor names with it.
        ASSERT_TRUE(XFixesQueryExtension(m_display, &eventBase, &errorBase));
        ASSERT_TRUE(XFixesQueryVersion(m_display, &major, &minor));
        m_windows = X11OwnWindows::open(m_server->displayName(), error);
        ASSERT_TRUE(m_windows) << error;
        m_cursor = XFixesCursor::open(m_server->displayName(), error);
        ASSERT_TRUE(m_cursor) << error;
    }

    // gtest runs this even after SetUp has skipped or stopped at a fatal assertion, so m_display
    // can still be null here.
    void TearDown() override {
        m_windows.reset();
        m_cursor.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    // A mapped top-level window (override-redirect: there is no window manager); pid 0 leaves
    // _NET_WM_PID unset.
    Window window(int x, int y, int width, int height, long pid, const std::string& title,
                  Window parent = 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        // x and y count from the parent: a child at (10, 30) in a frame at (100, 500) has its
        // corner at (110, 530) on the screen.
        const Window made = XCreateWindow(
            m_display, parent ? parent : DefaultRootWindow(m_display), x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        if (pid != 0) {
            // Xlib takes format-32 property data as an array of long, also where long has 64 bits,
            // so a 32-bit variable would be read past its end.
            const unsigned long value = static_cast<unsigned long>(pid);
            XChangeProperty(m_display, made, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
        // An empty title leaves _NET_WM_NAME unset, so that a test can give the window a WM_NAME
        // alone. Format 8 counts bytes, which is what size() gives for UTF-8.
        if (!title.empty()) {
            XChangeProperty(m_display, made, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        }
        XMapWindow(m_display, made);
        XSync(m_display, False);
        return made;
    }

    // Clicks pass through it, as through the toast and the dwell ring.
    void letClicksThrough(Window w) {
        // A region without rectangles leaves the window no input area, though it is still drawn.
        // Passing None as the region would instead restore the default shape, which takes clicks.
        const XserverRegion empty = XFixesCreateRegion(m_display, nullptr, 0);
        XFixesSetWindowShapeRegion(m_display, w, ShapeInput, 0, 0, empty);
        XFixesDestroyRegion(m_display, empty);
        XSync(m_display, False);
    }

    // The server shows the cursor of the window under the pointer, so this sets the cursor on
    // `over` and then moves the pointer there. x and y are root coordinates and must lie inside
    // `over`, with nothing above it. A null name leaves the cursor unnamed.
    void showCursor(Window over, const char* name, int x, int y) {
        // Only the name matters to the reader, so one bitmap serves as both source and mask.
        // XCreatePixmapCursor requires depth 1 for them.
        const Pixmap bits = XCreatePixmap(m_display, over, 8, 8, 1);
        XColor black{};
        const Cursor cursor = XCreatePixmapCursor(m_display, bits, bits, &black, &black, 0, 0);
        if (name) {
            XFixesSetCursorName(m_display, cursor, name);
        }
        XDefineCursor(m_display, over, cursor);
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    }

    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    std::unique_ptr<test::XvfbServer> m_server;
    Display* m_display = nullptr;
    std::unique_ptr<X11OwnWindows> m_windows;
    std::unique_ptr<XFixesCursor> m_cursor;
};

TEST_F(X11ProbeBackendsTest, FindsOurWindowOnTopAndPassesThroughOverlays) {
    const long self = getpid();
    window(100, 100, 400, 300, self, "Tavilo · Hovrin");
    // The pid only has to differ from ours; no process needs to have it.
    window(600, 100, 300, 300, self + 1, "Another application");
    // Our click-through overlays, one over each.
    letClicksThrough(window(200, 200, 50, 50, self, "ring"));
    letClicksThrough(window(700, 200, 50, 50, self, "ring"));
    // An overlay of ours that does take clicks, titled the old way (WM_NAME only).
    const Window toast = window(300, 300, 20, 20, self, "");
    XStoreName(m_display, toast, "Hovrin toast");
    XSync(m_display, False);

    const OwnWindow settings{"Tavilo · Hovrin", true};
    EXPECT_EQ(m_windows->windowAt({150, 150}), settings);
    EXPECT_EQ(m_windows->windowAt({225, 225}), settings) << "the ring must not hide the window";
    EXPECT_EQ(m_windows->windowAt({305, 305}), (OwnWindow{"Hovrin toast", true}));
    EXPECT_EQ(m_windows->windowAt({650, 150}), std::nullopt) << "another process's window";
    EXPECT_EQ(m_windows->windowAt({725, 225}), std::nullopt) << "ours on top, but click-through";
    EXPECT_EQ(m_windows->windowAt({50, 50}), std::nullopt) << "the root window";
}

TEST_F(X11ProbeBackendsTest, LooksBelowAWindowManagerFrame) {
    // A reparenting window manager's frame, without a pid, around our client window.
    const Window frame = window(100, 500, 300, 200, 0, "");
    // The client covers x 110 to 389 and y 530 to 689. So (200, 600) falls on it, while (105, 505)
    // falls on the strip of frame around it.
    const Window client = window(10, 30, 280, 160, getpid(), "Tavilo · Welcome to Hovrin", frame);
    const long normal = 1; // WM_STATE NormalState
    XChangeProperty(m_display, client, atom("WM_STATE"), atom("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&normal), 1);
    XSync(m_display, False);
    EXPECT_EQ(m_windows->windowAt({200, 600}), (OwnWindow{"Tavilo · Welcome to Hovrin", true}));
    EXPECT_EQ(m_windows->windowAt({105, 505}), std::nullopt) << "the frame's border is not ours";

    // The client itself stays mapped, but with its parent unmapped it is no longer viewable and
    // must not be found.
    XUnmapWindow(m_display, frame);
    XSync(m_display, False);
    EXPECT_EQ(m_windows->windowAt({200, 600}), std::nullopt);
}

// The four windows do not overlap, so each pointer move lands on a window with a cursor of its own
// and no earlier one can answer for it.
TEST_F(X11ProbeBackendsTest, ReadsTheCursorByItsName) {
    const Window link = window(100, 100, 100, 100, 0, "");
    const Window text = window(300, 100, 100, 100, 0, "");
    const Window plain = window(500, 100, 100, 100, 0, "");
    const Window unnamed = window(700, 100, 100, 100, 0, "");
    showCursor(link, "hand2", 150, 150);
    EXPECT_EQ(m_cursor->current(), CursorKind::pointingHand);
    showCursor(text, "xterm", 350, 150);
    EXPECT_EQ(m_cursor->current(), CursorKind::iBeam);
    showCursor(plain, "left_ptr", 550, 150);
    EXPECT_EQ(m_cursor->current(), CursorKind::arrow);
    showCursor(unnamed, nullptr, 750, 150);
    EXPECT_EQ(m_cursor->current(), CursorKind::other);
}

} // namespace
} // namespace hovrin
