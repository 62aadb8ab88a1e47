#include "AppUnderTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::bench {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

// Nanoseconds on a CPU, summed over the threads the process has now.
std::optional<long long> cpuNanoseconds(pid_t pid) {
    std::error_code ec;
    long long total = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long running = 0;
        if (in >> running) {
            total += running;
        }
    }
    if (ec) {
        return std::nullopt;
    }
    return total;
}

} // namespace

AppUnderTest::AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                           const std::string& motionSource, const std::string& settingsJson,
                           test::ChildProcess::Environment environment)
    : m_scratch("hovrin-bench") {
    const fs::path config = m_scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    std::ofstream(config / "hovrin" / "preferences.json")
        << R"({"Hovrin.settings.v1": )" << quoted(settingsJson) << "}";
    test::ChildProcess::Options options;
    options.environment = {{"DISPLAY", server.displayName()},
                           {"XDG_CONFIG_HOME", config.string()},
                           {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                           {"HOVRIN_MOTION_SOURCE", motionSource},
                           {"QT_QPA_PLATFORM", "xcb"}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.output = test::ChildProcess::Stream::file((m_scratch.path() / "hovrin.log").string());
    options.error = test::ChildProcess::Stream::output();
    m_launched = Clock::now();
    m_app = test::ChildProcess::spawn({HOVRIN_APP_PATH}, options, m_error);
}

std::string AppUnderTest::log() const {
    std::ifstream in(m_scratch.path() / "hovrin.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AppUnderTest::waitForTracking(bool on) const {
    const std::string wanted = on ? "Tracking on" : "Tracking off";
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(m_scratch.path() / "hovrin.log");
        std::string last;
        for (std::string line; std::getline(in, line);) {
            if (line.find("Tracking on") != std::string::npos ||
                line.find("Tracking off") != std::string::npos) {
                last = line;
            }
        }
        if (last.find(wanted) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window) {
    const auto before = cpuNanoseconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const auto after = cpuNanoseconds(pid);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!before || !after || elapsed <= 0) {
        return std::nullopt;
    }
    return 100.0 * double(*after - *before) / 1e9 / elapsed;
}

} // namespace hovrin::bench
