// One Hovrin per user: the real binary under a private Xvfb and session bus, started twice with
// the same configuration. The second start says so in one log line and exits 0 at once; the
// first keeps the UDP port, the hot-key grabs and its preferences document as they were.

#include "PrivateDesktop.h"
#include "UdpHeadSender.h"
#include "support/ChildProcess.h"
#include "support/PollUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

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
namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SingleInstance : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = firstMissing({"Xvfb", "dbus-daemon"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed");
        }
        std::string error;
        ASSERT_TRUE(m_desktop.start(error)) << error;
        m_scratch = std::make_unique<ScratchDirectory>("hovrin-once");
        m_config = m_scratch->path() / "config";
        // Onboarded, so the first instance starts tracking, and with it motion, by itself.
        writeOnboardedPreferences(m_config);
        m_display = XOpenDisplay(m_desktop.server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
    }

    void TearDown() override {
        for (auto* app : {&m_first, &m_second}) {
            if (*app) {
                (*app)->signal(SIGTERM);
                (*app)->wait(10s);
            }
        }
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    std::unique_ptr<ChildProcess> launch(const fs::path& log) {
        ChildProcess::Options options;
        options.environment =
            m_desktop.applicationEnvironment(m_config, "udp:" + std::to_string(m_port));
        options.output = ChildProcess::Stream::file(log.string());
        options.error = ChildProcess::Stream::output();
        std::string error;
        auto app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        EXPECT_TRUE(app) << error;
        return app;
    }

    fs::path preferencesPath() const { return m_config / "hovrin" / "preferences.json"; }
    fs::path firstLog() const { return m_scratch->path() / "first.log"; }
    fs::path secondLog() const { return m_scratch->path() / "second.log"; }
    bool firstLogged(const std::string& text, std::chrono::milliseconds limit) const {
        return pollUntil([&] { return readText(firstLog()).find(text) != std::string::npos; },
                         limit);
    }

    PrivateDesktop m_desktop;
    std::unique_ptr<ScratchDirectory> m_scratch;
    fs::path m_config;
    Display* m_display = nullptr;
    // Free a moment ago; another process taking it in between shows as the first instance
    // never reporting samples.
    std::uint16_t m_port = bench::UdpHeadSender::freePort();
    std::unique_ptr<ChildProcess> m_first;
    std::unique_ptr<ChildProcess> m_second;
};

TEST_F(SingleInstance, SecondStartSaysSoAndLeavesTheFirstItsPortGrabsAndDocument) {
    m_first = launch(firstLog());
    ASSERT_TRUE(m_first);
    // Tracking comes on once the hot keys are grabbed and the port is open.
    ASSERT_TRUE(firstLogged("Tracking on", 15s)) << readText(firstLog());
    const std::string document = readText(preferencesPath());
    const auto written = fs::last_write_time(preferencesPath());

    m_second = launch(secondLog());
    ASSERT_TRUE(m_second);
    const std::optional<int> status = m_second->wait(15s);
    ASSERT_TRUE(status) << "the second start is still running\n" << readText(secondLog());
    m_second.reset();
    EXPECT_EQ(*status, 0) << readText(secondLog());
    const std::string said = readText(secondLog());
    EXPECT_NE(
        said.find("Hovrin is already running (process " + std::to_string(m_first->pid()) + ")"),
        std::string::npos)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line and nothing else:\n" << said;

    EXPECT_EQ(readText(preferencesPath()), document);
    EXPECT_EQ(fs::last_write_time(preferencesPath()), written) << "the document was rewritten";
    ASSERT_TRUE(m_first->running()) << readText(firstLog());
    // The port is still the first's: what a tracker sends reaches it.
    const bench::UdpHeadSender tracker(m_port);
    for (int i = 0; i < 5; ++i) {
        tracker.send(0, 0);
    }
    EXPECT_TRUE(firstLogged("Motion samples arriving", 10s)) << readText(firstLog());
    // And so is the hot-key grab.
    pressControlAltKey(m_display, XK_t);
    EXPECT_TRUE(firstLogged("Tracking off", 10s)) << readText(firstLog());
}

// The lock goes with the process, however it ends: a start after the first has gone runs.
TEST_F(SingleInstance, StartAfterTheFirstEndedRuns) {
    m_first = launch(firstLog());
    ASSERT_TRUE(m_first);
    ASSERT_TRUE(firstLogged("Tracking on", 15s)) << readText(firstLog());
    m_first->signal(SIGKILL);
    m_first->wait(10s);
    m_first.reset();

    m_second = launch(secondLog());
    ASSERT_TRUE(m_second);
    EXPECT_TRUE(pollUntil(
        [&] { return readText(secondLog()).find("Tracking on") != std::string::npos; }, 15s))
        << readText(secondLog());
    EXPECT_TRUE(m_second->running());
}

} // namespace
} // namespace hovrin::test
