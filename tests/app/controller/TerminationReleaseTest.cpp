// The real binary under a private Xvfb: a drag picked up with Control+Alt+D is dropped when the
// process is told to end by a signal (SIGTERM, SIGINT, SIGHUP, SIGUSR1), so the X server is never
// left with the button down; SIGPIPE ends nothing.

#include "../../support/PollUntil.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/PrivateHome.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Uses Xlib, so it comes after it.
#include "support/XTestKeys.h"

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

// An onboarded user's settings, so tracking (and with it the drag hot key) starts by itself.
constexpr const char* preferences =
    R"({"Hovrin.settings.v1": "{\"version\": 3, \"hasCompletedOnboarding\": true}"})";

class TerminationRelease : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!XvfbServer::onPath("Xvfb")) {
            HOVRIN_SKIP_OUTSIDE_CI("Xvfb is not installed (install xvfb)");
        }
        std::string error;
        m_server = XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_display = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
        std::filesystem::create_directories(m_scratch.path() / "config" / "hovrin");
        m_scratch.write("config/hovrin/preferences.json", preferences);
    }

    void TearDown() override {
        m_app.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    // The binary with a home and XDG folders of its own: it reads and moves nothing of the
    // user's, and two cases running side by side share nothing either.
    void launch() {
        ChildProcess::Options options;
        options.cleanEnvironment = true;
        options.environment = privateHome(m_scratch.path());
        options.environment.insert(options.environment.end(),
                                   {{"DISPLAY", m_server->displayName()},
                                    {"HOVRIN_MOTION_SOURCE", "none"},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    // No session bus at all, so nothing is started on the user's.
                                    {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
        options.output = ChildProcess::Stream::file(logPath());
        options.error = ChildProcess::Stream::output();
        // Every signal at its default, as for a program started from a desktop, whatever ran
        // the test (nohup ignores SIGHUP, a script's background job SIGINT).
        options.defaultSignals = true;
        std::string error;
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
    }

    // Starts the application and picks up a drag with Control+Alt+D.
    void startDragging() {
        XTestFakeMotionEvent(m_display, -1, 10, 10, CurrentTime);
        XSync(m_display, False);
        ASSERT_NO_FATAL_FAILURE(launch());
        // Ready once the recentring hot key answers: it is harmless to press again and again.
        const bool ready = pollUntil(
            [&] {
                pressHotKey(XK_c);
                std::this_thread::sleep_for(100ms);
                return pointer() == std::pair{800, 450};
            },
            15s);
        ASSERT_TRUE(ready) << "the recentring hot key never moved the pointer\n" << log();

        pressHotKey(XK_d);
        ASSERT_TRUE(pollUntil([&] { return (buttons() & Button1Mask) != 0; }, 5s))
            << "the drag hot key did not press the button\n"
            << log();
    }

    unsigned buttons() {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x,
                      &y, &mask);
        return mask;
    }
    std::pair<int, int> pointer() { return test::pointerPosition(m_display); }
    void pressHotKey(KeySym key) { test::pressControlAltKey(m_display, key); }
    std::string logPath() const { return (m_scratch.path() / "hovrin.log").string(); }
    std::string log() const {
        std::ifstream in(logPath());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchDirectory m_scratch{"hovrin-termination"};
    std::unique_ptr<XvfbServer> m_server;
    Display* m_display = nullptr;
    std::unique_ptr<ChildProcess> m_app;
};

TEST_P(TerminationRelease, DropsAHeldDrag) {
    ASSERT_NO_FATAL_FAILURE(startDragging());

    m_app->signal(GetParam());
    const auto status = m_app->wait(10s);
    ASSERT_TRUE(status) << "did not end within 10 s\n" << log();
    EXPECT_EQ(*status, 0) << log();
    EXPECT_EQ(buttons() & Button1Mask, 0u) << "the left button was left down\n" << log();
}

// SIGHUP comes when the terminal that started the application closes; SIGUSR1 and the others
// end a program that does not handle them, so they quit like SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationRelease,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1),
                         [](const testing::TestParamInfo<int>& signal) {
                             std::string name = "sig" + std::string(sigabbrev_np(signal.param));
                             for (char& c : name) {
                                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                             }
                             return name;
                         });

// A write to a closed pipe must not end the application, nor drop the drag.
TEST_F(TerminationRelease, ABrokenPipeSignalIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(startDragging());

    m_app->signal(SIGPIPE);
    EXPECT_FALSE(pollUntil([&] { return !m_app->running(); }, 1s))
        << "SIGPIPE ended the application\n"
        << log();
    EXPECT_NE(buttons() & Button1Mask, 0u) << "the drag was dropped\n" << log();

    m_app->signal(SIGTERM);
    const auto status = m_app->wait(10s);
    ASSERT_TRUE(status) << "did not end within 10 s\n" << log();
    EXPECT_EQ(buttons() & Button1Mask, 0u) << log();
}

} // namespace
} // namespace hovrin::test
