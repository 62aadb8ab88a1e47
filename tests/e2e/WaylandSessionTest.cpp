// The real binary under a private Xvfb, started as a Wayland session would start it (the X
// server then is Xwayland): one log line says what works and what does not, and the first
// start of tracking shows it as a toast. Started as a plain X11 session, neither appears.

#include "PrivateDesktop.h"
#include "app/Shell/DesktopSession.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include "support/X11Windows.h"

#include <X11/Xlib.h>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

struct SessionCase {
    const char* name;
    ChildProcess::Environment environment; // an empty value removes the variable
    bool wayland;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandSession : public testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override {
        if (const auto missing = firstMissing({"Xvfb", "dbus-daemon"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed");
        }
        std::string error;
        ASSERT_TRUE(m_desktop.start(error)) << error;
        m_scratch = std::make_unique<ScratchDirectory>("hovrin-wayland");
        const auto config = m_scratch->path() / "config";
        writeOnboardedPreferences(config);
        m_display = XOpenDisplay(m_desktop.server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);

        ChildProcess::Options options;
        // No head tracker: nothing connects, so no other toast comes up.
        options.environment = m_desktop.applicationEnvironment(config, "none");
        for (const auto& variable : GetParam().environment) {
            options.environment.push_back(variable);
        }
        options.output = ChildProcess::Stream::file(logPath().string());
        options.error = ChildProcess::Stream::output();
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
    }

    void TearDown() override {
        m_app.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    std::filesystem::path logPath() const { return m_scratch->path() / "hovrin.log"; }
    std::string log() const {
        std::ifstream in(logPath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool toastShown() const {
        return findViewableWindow(m_display, DefaultRootWindow(m_display), "Hovrin Toast")
            .has_value();
    }

    PrivateDesktop m_desktop;
    std::unique_ptr<ScratchDirectory> m_scratch;
    Display* m_display = nullptr;
    std::unique_ptr<ChildProcess> m_app;
};

TEST_P(WaylandSession, IsToldInTheLogAndOnceOnScreenWhenTrackingStarts) {
    bool tracking = false;
    bool toast = false;
    // The toast stays up for seconds, so a check every 20 ms cannot miss it.
    for (int i = 0; i < 250 && !(tracking && (toast || !GetParam().wayland)); ++i) {
        tracking = log().find("Tracking on") != std::string::npos;
        toast = toast || toastShown();
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(tracking) << log();
    if (!GetParam().wayland) {
        // Long enough for a toast that followed the start to be up.
        for (int i = 0; i < 25 && !toast; ++i) {
            toast = toastShown();
            std::this_thread::sleep_for(20ms);
        }
    }
    const std::string text = log();
    const bool logged = text.find(std::string(waylandSessionLogLine)) != std::string::npos;
    EXPECT_EQ(logged, GetParam().wayland) << text;
    EXPECT_EQ(toast, GetParam().wayland) << text;
    if (logged) {
        EXPECT_LT(text.find(std::string(waylandSessionLogLine)), text.find("Tracking on"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, WaylandSession,
    testing::Values(
        SessionCase{
            "waylandDisplay", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", ""}}, true},
        SessionCase{
            "sessionType", {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "wayland"}}, true},
        SessionCase{"x11Session", {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}}, false}),
    [](const testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace hovrin::test
