#include "AppUnderTest.h"

#include <X11/Xutil.h>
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

const char* settingsText = R"({"version": 3, "hasCompletedOnboarding": true})";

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
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

AppUnderTest::AppUnderTest(const test::XvfbServer& server, const test::PrivateSessionBus& bus,
                           const std::string& motionSource)
    : m_scratch("hovrin-bench-app") {
    const fs::path config = m_scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    std::ofstream(config / "hovrin" / "preferences.json")
        << R"({"Hovrin.settings.v1": )" << quoted(settingsText) << "}";
    test::ChildProcess::Options options;
    options.environment = {{"DISPLAY", server.displayName()},
                           {"XDG_CONFIG_HOME", config.string()},
                           {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                           {"HOVRIN_MOTION_SOURCE", motionSource},
                           {"QT_QPA_PLATFORM", "xcb"}};
    options.output = test::ChildProcess::Stream::file((m_scratch.path() / "hovrin.log").string());
    options.error = test::ChildProcess::Stream::output();
    m_launched = Clock::now();
    m_app = test::ChildProcess::spawn({HOVRIN_APP_PATH}, options, m_error);
}

bool AppUnderTest::waitForTracking(bool on) const {
    const std::string wanted = on ? "Tracking on" : "Tracking off";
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
