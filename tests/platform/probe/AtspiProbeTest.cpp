#include "../stem/PrivateSessionBus.h"
#include "../x11/XvfbServer.h"
#include "AccessibilityBus.h"
#include "app/Platform/linux/probe/AtspiAccessibility.h"
#include "app/Platform/linux/probe/X11OwnWindows.h"
#include "app/Platform/linux/probe/XFixesCursor.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Services/ClickableProbe.h"
#include "support/ChildProcess.h"
#include "support/OrphanReaper.h"
#include "support/ToolCheck.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dbus/dbus.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#ifndef HOVRIN_PROBE_TARGET_PATH
#error "HOVRIN_PROBE_TARGET_PATH must name the probe's test window program"
#endif
#ifndef HOVRIN_ATSPI_BUS_LAUNCHER
#error "HOVRIN_ATSPI_BUS_LAUNCHER must name at-spi-bus-launcher (empty when it was not found)"
#endif

namespace hovrin {
namespace {

using namespace std::chrono_literals;

// The most descriptors one iteration of the default GLib context polled.
guint polledDescriptors = 0;
gint countingPoll(GPollFD* descriptors, guint count, gint) {
    polledDescriptors = std::max(polledDescriptors, count);
    return g_poll(descriptors, count, 0);
}

// How many descriptors the default GLib context (the one the main thread runs under Qt)
// watches now.
guint defaultContextDescriptors() {
    GMainContext* context = g_main_context_default();
    g_main_context_set_poll_func(context, countingPoll);
    polledDescriptors = 0;
    g_main_context_iteration(context, FALSE);
    g_main_context_set_poll_func(context, nullptr);
    return polledDescriptors;
}

// A desktop of the test's own: Xvfb, a session bus, the accessibility bus on it, and an
// accessible Qt window with one push button.
class AtspiProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string launcher = HOVRIN_ATSPI_BUS_LAUNCHER;
        std::string missing;
        if (!test::onPath("Xvfb")) {
            missing = "Xvfb";
        } else if (!test::onPath("dbus-daemon")) {
            missing = "dbus-daemon";
        } else if (launcher.empty() || access(launcher.c_str(), X_OK) != 0) {
            missing = "at-spi-bus-launcher (package at-spi2-core)";
        }
        if (!missing.empty()) {
            HOVRIN_SKIP_OUTSIDE_CI(missing + " is not installed");
        }

        std::string error;
        m_server = test::XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_bus = test::PrivateSessionBus::start(error);
        ASSERT_TRUE(m_bus) << error;
        // libatspi in this process finds the accessibility bus through these.
        setenv("DISPLAY", m_server->displayName().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().c_str(), 1);
        unsetenv("AT_SPI_BUS_ADDRESS");

        m_launcher = test::AccessibilityBus::start(launcher, m_bus->address(), error);
        ASSERT_TRUE(m_launcher) << error;

        m_target = test::ChildProcess::start({HOVRIN_PROBE_TARGET_PATH},
                                             {{"QT_QPA_PLATFORM", "xcb"},
                                              {"QT_ACCESSIBILITY", "1"},
                                              {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}},
                                             error);
        ASSERT_TRUE(m_target) << error;
        const std::optional<std::string> ready = m_target->readLine(20s);
        ASSERT_TRUE(ready) << "the test window did not come up within 20 s";
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(ready->c_str(), "ready %d %d %d %d", &x, &y, &width, &height), 4)
            << *ready;
        m_button = {x + width / 2.0, y + height / 2.0};

        m_windows = X11OwnWindows::open(m_server->displayName(), error);
        ASSERT_TRUE(m_windows) << error;
        m_cursor = XFixesCursor::open(m_server->displayName(), error);
        ASSERT_TRUE(m_cursor) << error;
        m_accessibility = std::make_unique<AtspiAccessibility>(m_server->displayName());
        m_probe = std::make_unique<ClickableProbe>(m_loop, *m_windows, *m_cursor, *m_accessibility);
    }

    void TearDown() override {
        m_probe.reset();
        m_accessibility.reset();
        m_target.reset();
        m_launcher.reset();
    }

    std::optional<bool> ask(Vec2 point) {
        std::optional<bool> answer;
        m_probe->check(point, [&](bool clickable) { answer = clickable; });
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            m_loop.runPending();
            std::this_thread::sleep_for(1ms);
        }
        return answer;
    }

    // First, so that it reaps after everything else has been stopped.
    test::OrphanReaper m_reaper;
    std::unique_ptr<test::XvfbServer> m_server;
    std::unique_ptr<test::PrivateSessionBus> m_bus;
    std::unique_ptr<test::AccessibilityBus> m_launcher;
    std::unique_ptr<test::ChildProcess> m_target;
    Vec2 m_button;
    ManualMainLoop m_loop;
    std::unique_ptr<X11OwnWindows> m_windows;
    std::unique_ptr<XFixesCursor> m_cursor;
    std::unique_ptr<AtspiAccessibility> m_accessibility;
    std::unique_ptr<ClickableProbe> m_probe;
};

// One test on purpose: libatspi's connection belongs to the process, so a second desktop in
// the same process would find it still pointing at the first one's bus.
TEST_F(AtspiProbeTest, ARealButtonIsClickableAndTheWindowAroundItIsNot) {
    // libatspi attaches its connections to the default GLib context, so while another thread
    // runs that context (here the test's, as Qt's GLib dispatcher would) the probe must not
    // even connect: that thread would dispatch the bus while the probe's thread moves it.
    GMainContext* context = g_main_context_default();
    ASSERT_TRUE(g_main_context_acquire(context));
    EXPECT_EQ(m_probe->describe(m_button), "no element (the AT-SPI bus is not reachable)");
    EXPECT_EQ(ask(m_button), false);
    g_main_context_release(context);

    const guint mainThreadDescriptors = defaultContextDescriptors();
    // The window registers with the accessibility registry a moment after it is shown.
    bool clickable = false;
    for (int attempt = 0; attempt < 100 && !clickable; ++attempt) {
        clickable = ask(m_button).value_or(false);
        if (!clickable) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(clickable) << m_probe->describe(m_button);
    EXPECT_EQ(m_probe->describe(m_button),
              "probe-target: AXButton[press] < AXWindow < AXApplication");
    // Nothing of libatspi's may be left for the main thread to dispatch.
    EXPECT_EQ(defaultContextDescriptors(), mainThreadDescriptors)
        << "a libatspi connection is watched by the main thread's GLib context";

    // Empty space in the window: its top-level element, a window, ends the search.
    const Vec2 empty{m_button.x + 250, m_button.y + 200};
    EXPECT_EQ(ask(empty), false);
    EXPECT_EQ(m_probe->describe(empty), "probe-target: AXWindow < AXApplication");

    // Outside every window there is no element, and the server's default cursor is no hand.
    const Vec2 desktop{1500, 800};
    EXPECT_EQ(m_probe->describe(desktop), "no element (AT-SPI has no accessible at this point)");
    EXPECT_EQ(ask(desktop), false);

    // An application that stops answering: each request gives up at the time-out, the
    // check still answers (no), and the probe works again once the application does.
    ASSERT_TRUE(m_target->signal(SIGSTOP));
    EXPECT_EQ(ask(m_button), false);
    ASSERT_TRUE(m_target->signal(SIGCONT));
    EXPECT_EQ(ask(m_button), true);

    // An application that is gone: its window goes with it.
    m_target.reset();
    EXPECT_EQ(ask(m_button), false);
    EXPECT_EQ(defaultContextDescriptors(), mainThreadDescriptors);
}

} // namespace
} // namespace hovrin
