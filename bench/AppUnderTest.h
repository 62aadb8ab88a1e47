#pragma once

// The real hovrin under a private Xvfb and session bus, as an onboarded user with a fresh
// configuration directory, for the benchmarks that measure the running application.

#include "PrivateSessionBus.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/X11Windows.h"

#include <X11/Xlib.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace hovrin::bench {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d);

// VmRSS of the process, in kilobytes.
std::optional<long> residentKilobytes(pid_t pid);

using test::findViewableWindow;

class AppUnderTest {
public:
    AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                 const std::string& motionSource);

    test::ChildProcess* app() const { return m_app.get(); }
    // Waits (at most five seconds) until the last tracking change in the application's log
    // is "Tracking on" or "Tracking off", as asked.
    bool waitForTracking(bool on) const;
    const std::string& error() const { return m_error; }
    Clock::time_point launched() const { return m_launched; }
    // Where its standard output and error go.
    std::string logPath() const;

private:
    std::string lastTrackingChange() const;

    test::ScratchDirectory m_scratch;
    Clock::time_point m_launched;
    std::string m_error;
    std::unique_ptr<test::ChildProcess> m_app;
};

} // namespace hovrin::bench
