#pragma once

#include "PrivateSessionBus.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hovrin::bench {

// The real `hovrin`, started under a private Xvfb and session bus as an onboarded user with a
// fresh configuration directory of its own; its standard output and error go to a log file the
// benchmark reads. Stopped when destroyed.
class AppUnderTest {
public:
    using Clock = std::chrono::steady_clock;

    // `motionSource` is the value of HOVRIN_MOTION_SOURCE; `settingsJson` the stored settings
    // document; `environment` adds or replaces further variables.
    AppUnderTest(
        const test::XvfbServer& server, const test::PrivateSessionBus& bus,
        const std::string& motionSource,
        const std::string& settingsJson = R"({"version": 3, "hasCompletedOnboarding": true})",
        test::ChildProcess::Environment environment = {});

    // Null when it could not be started; error() says why.
    test::ChildProcess* app() const { return m_app.get(); }
    const std::string& error() const { return m_error; }
    Clock::time_point launched() const { return m_launched; }

    // Waits (at most five seconds) until the last tracking change in the log is "Tracking on"
    // or "Tracking off", as asked.
    bool waitForTracking(bool on) const;
    std::string log() const;

private:
    test::ScratchDirectory m_scratch;
    Clock::time_point m_launched;
    std::string m_error;
    std::unique_ptr<test::ChildProcess> m_app;
};

// Percent of one core the process used over `window`: the sum over its threads of
// /proc/PID/task/*/schedstat, so threads that end inside the window are missed.
std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window);

} // namespace hovrin::bench
