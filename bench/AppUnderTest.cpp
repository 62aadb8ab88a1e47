/*
 * Launches the application in a scratch configuration directory and measures it from outside,
 * through /proc and its log file. The constructor writes the preferences, sets the environment and
 * then spawns the process; waitForTracking polls the log until the last tracking message is the
 * wanted one. The measuring functions take only a process id and return no value when the process
 * cannot be read, which report prints as unavailable.
 */
#include "AppUnderTest.h"

#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::bench {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stored as a string inside the preferences JSON, not as a nested object, hence the escaping by
// quoted.
const char* settingsText = R"({"version": 3, "hasCompletedOnboarding": true})";

// Escapes only quotes and backslashes, so the text must hold no line breaks or other control
// characters: {"a": 1} becomes "{\"a\": 1}".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::optional<long> residentKilobytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // stol skips the leading blanks and stops at the unit, so "   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

std::optional<long> threadCount(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stol(line.substr(8));
        }
    }
    return std::nullopt;
}

// Nanoseconds on a CPU, summed over the threads the process has now.
std::optional<long long> cpuNanoseconds(pid_t pid) {
    std::error_code ec;
    long long total = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long running = 0;
        // The first field is the time spent running. A thread that ended after the listing fails
        // to read and adds nothing.
        if (in >> running) {
            total += running;
        }
    }
    // Without this check a process that is gone would pass for one that used no CPU time.
    if (ec) {
        return std::nullopt;
    }
    return total;
}

// Percent of one core the process used over `window`.
std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window) {
    const auto before = cpuNanoseconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(window);
    const auto after = cpuNanoseconds(pid);
    // The sleep can overrun, so the share is taken over the measured time rather than the
    // requested window.
    const double elapsed = seconds(Clock::now() - start);
    if (!before || !after || elapsed <= 0) {
        return std::nullopt;
    }
    // 500,000,000 ns more over 2 s gives 100 * 0.5 / 2 = 25 percent. Several busy threads can take
    // it above 100.
    return 100.0 * double(*after - *before) / 1e9 / elapsed;
}

void report(const char* name, std::optional<double> value, const char* unit) {
    if (value) {
        std::printf("%-36s %10.3f %s\n", name, *value, unit);
    } else {
        std::printf("%-36s %10s\n", name, "unavailable");
    }
}

AppUnderTest::AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                           const std::string& motionSource, const Options& extra)
    : m_scratch("hovrin-bench-app") {
    const fs::path config = m_scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    // Without onboarding no preferences file is written, and the application starts with an empty
    // configuration directory.
    if (extra.onboarded) {
        std::ofstream(config / "hovrin" / "preferences.json")
            << R"({"Hovrin.settings.v1": )" << quoted(settingsText) << "}";
    }
    test::ChildProcess::Options options;
    options.environment = {{"DISPLAY", server.displayName()},
                           {"XDG_CONFIG_HOME", config.string()},
                           {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                           {"HOVRIN_MOTION_SOURCE", motionSource},
                           {"QT_QPA_PLATFORM", "xcb"}};
    options.environment.insert(options.environment.end(), extra.environment.begin(),
                               extra.environment.end());
    // lastTrackingChange reads the tracking state back from this same file.
    options.output = test::ChildProcess::Stream::file((m_scratch.path() / "hovrin.log").string());
    options.error = test::ChildProcess::Stream::output();
    // Another build of the application may be measured against this one in the same session.
    const char* other = std::getenv("HOVRIN_BENCH_APP");
    // An empty HOVRIN_BENCH_APP counts as unset.
    const std::string program = other && *other ? other : HOVRIN_APP_PATH;
    // Taken before the spawn, so launch times measured from it include creating the process.
    m_launched = Clock::now();
    m_app = test::ChildProcess::spawn({program}, options, m_error);
}

// Looks at the present state, not for a new change: if the wanted message is already the last one,
// it returns at once.
bool AppUnderTest::waitForTracking(bool on) const {
    const std::string wanted = on ? "Tracking on" : "Tracking off";
    // 100 looks with 50 ms between them give up after about five seconds.
    for (int i = 0; i < 100; ++i) {
        if (lastTrackingChange().find(wanted) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string AppUnderTest::logPath() const {
    return (m_scratch.path() / "hovrin.log").string();
}

// Reads the whole log anew on each call and keeps the latest match. A missing file or a log
// without such a message gives an empty string, which satisfies neither state.
std::string AppUnderTest::lastTrackingChange() const {
    std::ifstream in(logPath());
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Tracking on") != std::string::npos ||
            line.find("Tracking off") != std::string::npos) {
            last = line;
        }
    }
    return last;
}

} // namespace hovrin::bench
