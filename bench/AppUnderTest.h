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
#include <utility>
#include <vector>

namespace hovrin::bench {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d);

// VmRSS of the process, in kilobytes.
std::optional<long> residentKilobytes(pid_t pid);
std::optional<long> threadCount(pid_t pid);
// Nanoseconds on a CPU, summed over the threads the process has now.
std::optional<long long> cpuNanoseconds(pid_t pid);
// Percent of one core the process used over `window`.
std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window);
// One figure: its name, value and unit, or "unavailable".
void report(const char* name, std::optional<double> value, const char* unit);

using test::findViewableWindow;

class AppUnderTest {
public:
    struct Options {
        // False: a first run, which opens the tour at launch.
        bool onboarded = true;
        // Added to the application's environment.
        std::vector<std::pair<std::string, std::string>> environment;
    };

    AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                 const std::string& motionSource, const Options& options);
    AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                 const std::string& motionSource)
        : AppUnderTest(server, bus, motionSource, Options{}) {}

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
