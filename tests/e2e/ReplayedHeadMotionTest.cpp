// The real binary under a private Xvfb and session bus, with a fresh configuration directory,
// fed a head-motion trace the test writes: a head turn moves the pointer, a nod clicks where
// the pointer was before the nod, a shake pauses tracking and Control+Alt+T resumes it, and
// settings in the preferences file survive a restart. One test sends the head over UDP, as a
// head tracker does, and moves the mouse by hand in between.

#include "PrivateDesktop.h"
#include "UdpHeadSender.h"
#include "support/ChildProcess.h"
#include "support/PollUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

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

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;
constexpr double sampleRate = 50;
constexpr int screenWidth = 1600;
constexpr int screenHeight = 900;

struct Attitude {
    double yaw = 0;
    double pitch = 0;
};

// `attitude(t)` sampled at 50 Hz for `seconds`, as a trace file.
std::string trace(double seconds, const std::function<Attitude(double)>& attitude) {
    std::ostringstream out;
    out.precision(9);
    out << "timestamp,yaw,pitch,roll\n";
    const int count = static_cast<int>(seconds * sampleRate);
    for (int i = 0; i <= count; ++i) {
        const double t = i / sampleRate;
        const Attitude a = attitude(t);
        out << 100 + t << ',' << a.yaw << ',' << a.pitch << ",0\n";
    }
    return out.str();
}

// 0 before `from`, 1 after `to`, a straight ramp between.
double ramp(double t, double from, double to) {
    return t <= from ? 0 : t >= to ? 1 : (t - from) / (to - from);
}

// Rest 1.5 s, turn 5° left in 0.5 s, rest 2.5 s, nod 9° down and back in 0.3 s, rest 2 s.
constexpr double firstTurn = 1.5;
constexpr double nodStart = 4.5;
Attitude turnThenNod(double t) {
    const double dip =
        ramp(t, nodStart, nodStart + 0.15) - ramp(t, nodStart + 0.15, nodStart + 0.3);
    return {5 * degree * ramp(t, firstTurn, firstTurn + 0.5), -9 * degree * dip};
}

// Rest 1.5 s, turn 5° left in 0.5 s, rest 1 s, shake (three swings each way of 15° in 1.2 s),
// rest, turn 5° right at 5.5 s (paused: nothing moves), rest while the test presses the hot
// key, turn 5° right again at 8 s, rest.
constexpr double pausedTurn = 5.5;
constexpr double resumedTurn = 8;
Attitude turnShakeTurnTurn(double t) {
    const double shake = t > 3 && t < 4.2 ? 15 * std::sin(2 * pi * 2.5 * (t - 3)) : 0;
    const double yaw = 5 * ramp(t, firstTurn, firstTurn + 0.5) -
                       5 * ramp(t, pausedTurn, pausedTurn + 0.5) -
                       5 * ramp(t, resumedTurn, resumedTurn + 0.5) + shake;
    return {yaw * degree, 0};
}

const std::string settingsText =
    R"({"version": 3, "pointer": {"sensitivity": 2.5}, "hasCompletedOnboarding": true})";

class ReplayedHeadMotion : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = firstMissing({"Xvfb", "dbus-daemon", "dbus-monitor"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed");
        }
        std::string error;
        ASSERT_TRUE(m_desktop.start(error)) << error;
        m_scratch = std::make_unique<ScratchDirectory>("hovrin-e2e");
        m_config = m_scratch->path() / "config";
        std::filesystem::create_directories(m_config / "hovrin");
        writeSettings(settingsText);

        m_display = XOpenDisplay(m_desktop.server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
        // Covers the whole screen, so wherever the pointer goes the click lands here.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, screenWidth,
                                 screenHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(m_display, m_window);
        XTestFakeMotionEvent(m_display, -1, screenWidth / 2, screenHeight / 2, CurrentTime);
        XSync(m_display, False);
    }

    void TearDown() override {
        m_app.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    std::filesystem::path preferencesPath() const {
        return m_config / "hovrin" / "preferences.json";
    }
    std::filesystem::path logPath() const { return m_scratch->path() / "hovrin.log"; }

    void launch(const std::string& traceText) {
        const auto tracePath = m_scratch->write("trace.csv", traceText);
        launchWithSource("replay:" + tracePath.string());
    }

    void launchWithSource(const std::string& motionSource) {
        ChildProcess::Options options;
        options.environment = m_desktop.applicationEnvironment(m_config, motionSource);
        options.output = ChildProcess::Stream::file(logPath().string());
        options.error = ChildProcess::Stream::output();
        std::string error;
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
    }

    // SIGTERM, then its exit status (nothing when it did not end within 10 s).
    std::optional<int> quit() {
        m_app->signal(SIGTERM);
        return m_app->wait(10s);
    }

    std::pair<int, int> pointer() { return test::pointerPosition(m_display); }

    // The first press on the test window within `limit`.
    std::optional<XButtonEvent> nextPress(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ButtonPress && event.xbutton.window == m_window) {
                    return event.xbutton;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    void pressHotKey(KeySym key) { test::pressControlAltKey(m_display, key); }

    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return pollUntil(done, limit, 10ms);
    }

    std::string log() const {
        std::ifstream in(logPath());
        return "--- hovrin log ---\n" +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void writeSettings(const std::string& settings) const {
        std::ofstream(preferencesPath()) << nlohmann::json{{"Hovrin.settings.v1", settings}};
    }

    // Launches on a 5° turn and ends the run once the pointer has come to rest: how far left
    // the turn carried it, or nothing (with a failure) when it never moved or never ended.
    std::optional<int> turnTravel() {
        XTestFakeMotionEvent(m_display, -1, screenWidth / 2, screenHeight / 2, CurrentTime);
        XSync(m_display, False);
        launch(trace(3, turnThenNod));
        const int startX = pointer().first;
        if (!waitFor([&] { return pointer().first != startX; }, 10s)) {
            ADD_FAILURE() << "the app never moved the pointer\n" << log();
            return std::nullopt;
        }
        const auto rest = restingPointer(400ms, 5s);
        const auto status = quit();
        if (!rest || !status || *status != 0) {
            ADD_FAILURE() << "settled " << rest.has_value() << ", exit "
                          << (status ? std::to_string(*status) : "none") << "\n"
                          << log();
            return std::nullopt;
        }
        return startX - rest->first;
    }

    // Where the pointer comes to rest: the first place it keeps for `still`, within `limit`.
    std::optional<std::pair<int, int>> restingPointer(std::chrono::milliseconds still,
                                                      std::chrono::milliseconds limit) {
        std::pair<int, int> rest = pointer();
        auto since = std::chrono::steady_clock::now();
        const bool settled = waitFor(
            [&] {
                const auto now = pointer();
                if (now != rest) {
                    rest = now;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= still;
            },
            limit);
        return settled ? std::optional(rest) : std::nullopt;
    }

    // The pointer sensitivity in the stored settings document.
    std::optional<double> storedSensitivity() const {
        std::ifstream in(preferencesPath());
        const auto preferences = nlohmann::json::parse(in, nullptr, false);
        if (!preferences.is_object() || !preferences.contains("Hovrin.settings.v1") ||
            !preferences["Hovrin.settings.v1"].is_string()) {
            return std::nullopt;
        }
        const auto settings = nlohmann::json::parse(
            preferences["Hovrin.settings.v1"].get<std::string>(), nullptr, false);
        if (!settings.is_object() || !settings.contains("pointer") ||
            !settings["pointer"].contains("sensitivity") ||
            !settings["pointer"]["sensitivity"].is_number()) {
            return std::nullopt;
        }
        return settings["pointer"]["sensitivity"].get<double>();
    }

    PrivateDesktop m_desktop;
    std::unique_ptr<ScratchDirectory> m_scratch;
    std::filesystem::path m_config;
    Display* m_display = nullptr;
    Window m_window = 0;
    std::unique_ptr<ChildProcess> m_app;
};

TEST_F(ReplayedHeadMotion, TurnMovesThePointerLeftAndANodClicksWhereItWas) {
    launch(trace(nodStart + 2.3, turnThenNod));
    const int startX = pointer().first;

    ASSERT_TRUE(waitFor([&] { return pointer().first < startX - 50; }, 10s))
        << "the head turn did not move the pointer left from x " << startX << "; it is at x "
        << pointer().first << "\n"
        << log();

    // The place before the nod: where the pointer comes to rest after the turn.
    const auto resting = restingPointer(300ms, 3s);
    ASSERT_TRUE(resting) << "the pointer never came to rest after the turn\n" << log();
    const std::pair<int, int> rest = *resting;
    EXPECT_LT(rest.first, startX - 50);

    const auto press = nextPress(8s);
    ASSERT_TRUE(press) << "the nod did not click the test window; the pointer rested at ("
                       << rest.first << ", " << rest.second << ")\n"
                       << log();
    EXPECT_EQ(press->button, 1u);
    EXPECT_LE(std::abs(press->x_root - rest.first), 4) << log();
    EXPECT_LE(std::abs(press->y_root - rest.second), 4) << log();

    const auto status = quit();
    ASSERT_TRUE(status) << "did not end within 10 s of SIGTERM\n" << log();
    EXPECT_EQ(*status, 0) << log();
}

TEST_F(ReplayedHeadMotion, ANodAfterAHandMoveClicksWhereTheHandLeftThePointer) {
    const std::uint16_t port = bench::UdpHeadSender::freePort();
    ASSERT_NE(port, 0);
    // A head tracker at 50 Hz: a turn right after a second, then still until the test asks for
    // a 12° nod, as on the tour's practice page.
    const auto nodAt = std::make_shared<std::atomic<double>>(1e9);
    const auto pose = [nodAt](double t) {
        const double start = nodAt->load();
        const double dip = ramp(t, start, start + 0.15) - ramp(t, start + 0.15, start + 0.3);
        return bench::HeadStream::Pose{8 * ramp(t, 1, 1.5), -12 * dip};
    };
    const auto began = std::chrono::steady_clock::now();
    launchWithSource("udp:" + std::to_string(port));
    const bench::HeadStream head(port, sampleRate, pose);

    const int startX = pointer().first;
    ASSERT_TRUE(waitFor([&] { return pointer().first > startX + 50; }, 10s))
        << "the head turn did not move the pointer right from x " << startX << "\n"
        << log();
    const auto headLeft = restingPointer(300ms, 3s);
    ASSERT_TRUE(headLeft) << "the pointer never came to rest after the turn\n" << log();

    // The hand takes the pointer far from where the head left it; the head stays still long
    // enough for the frames to sleep, then nods.
    const std::pair<int, int> hand{headLeft->first - 500, headLeft->second + 250};
    XTestFakeMotionEvent(m_display, -1, hand.first, hand.second, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(500ms);
    nodAt->store(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    const auto press = nextPress(5s);
    ASSERT_TRUE(press) << "the nod did not click\n" << log();
    EXPECT_LE(std::abs(press->x_root - hand.first), 4)
        << "clicked at (" << press->x_root << ", " << press->y_root << "), the hand left the "
        << "pointer at (" << hand.first << ", " << hand.second << "), the head at ("
        << headLeft->first << ", " << headLeft->second << ")\n"
        << log();
    EXPECT_LE(std::abs(press->y_root - hand.second), 4);

    const auto status = quit();
    ASSERT_TRUE(status) << "did not end within 10 s of SIGTERM\n" << log();
    EXPECT_EQ(*status, 0) << log();
}

TEST_F(ReplayedHeadMotion, AShakePausesTrackingAndTheHotKeyResumesIt) {
    launch(trace(resumedTurn + 2, turnShakeTurnTurn));
    const int startX = pointer().first;
    // The trace's clock, taken from the first move of the first turn.
    ASSERT_TRUE(waitFor([&] { return pointer().first != startX; }, 10s))
        << "the first turn never moved the pointer\n"
        << log();
    const auto origin = std::chrono::steady_clock::now() -
                        std::chrono::milliseconds(static_cast<int>(firstTurn * 1000));
    const auto at = [&](double traceTime) {
        return origin + std::chrono::milliseconds(static_cast<int>(traceTime * 1000));
    };

    std::this_thread::sleep_until(at(pausedTurn - 0.3));
    const auto paused = pointer();
    int drift = 0;
    while (std::chrono::steady_clock::now() < at(pausedTurn + 1.1)) {
        drift = std::max(drift, std::abs(pointer().first - paused.first));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(drift, 5) << "the pointer followed a turn after the shake, so the shake did not "
                           "pause tracking\n"
                        << log();

    std::this_thread::sleep_until(at(pausedTurn + 1.3));
    pressHotKey(XK_t);
    std::this_thread::sleep_until(at(resumedTurn - 0.4));
    const int resumedX = pointer().first;
    EXPECT_TRUE(waitFor([&] { return pointer().first > resumedX + 50; }, 4s))
        << "after Control+Alt+T a right turn did not move the pointer right from x " << resumedX
        << "; it is at x " << pointer().first << "\n"
        << log();
}

TEST_F(ReplayedHeadMotion, StoredSettingsSurviveARestart) {
    // The same turn at the default sensitivity first, as the measure the stored one scales.
    writeSettings(R"({"version": 3, "hasCompletedOnboarding": true})");
    const auto plain = turnTravel();
    ASSERT_TRUE(plain);
    ASSERT_GT(*plain, 20) << log();

    writeSettings(settingsText);
    std::vector<int> travels;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto travel = turnTravel();
        ASSERT_TRUE(travel);
        travels.push_back(*travel);
        EXPECT_EQ(storedSensitivity(), std::optional<double>(2.5)) << log();
    }
    // Sensitivity multiplies the speed; frame timing on a busy machine moves the figures a
    // little, never by a fifth.
    for (const int travel : travels) {
        EXPECT_GT(travel, 2.0 * *plain)
            << "at 2.5 the turn went " << travel << " points, at 1.0 " << *plain << "\n"
            << log();
        EXPECT_LT(travel, 3.0 * *plain)
            << "at 2.5 the turn went " << travel << " points, at 1.0 " << *plain << "\n"
            << log();
    }
}

TEST_F(ReplayedHeadMotion, HostilePreferencesNeitherCrashALaunchNorLinger) {
    // Valid JSON nested far deeper than any stack walk of it could go, and the temporary file
    // of a save that a kill cut short an hour ago.
    const std::string deep =
        R"({"Hovrin.settings.v1": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::ofstream(preferencesPath(), std::ios::trunc) << deep;
    const auto stale = m_config / "hovrin" / ".preferences.json.tmp-Ab12Cd";
    std::ofstream(stale) << "{}";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::hours(1));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        launch(trace(3, [](double) { return Attitude{}; }));
        ASSERT_TRUE(
            waitFor([&] { return log().find("Head motion source") != std::string::npos; }, 10s))
            << log();
        std::this_thread::sleep_for(500ms);
        const auto status = quit();
        ASSERT_TRUE(status) << "did not end within 10 s of SIGTERM\n" << log();
        EXPECT_EQ(*status, 0) << log();
    }
    std::ifstream aside(m_config / "hovrin" / "preferences.json.damaged");
    const std::string kept{std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()};
    // Compared whole but not printed: it is 200 kB.
    EXPECT_TRUE(kept == deep) << "the file kept aside has " << kept.size() << " bytes, not "
                              << deep.size();
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(ReplayedHeadMotion, AReplayOfSomethingThatIsNotAFileStartsWithoutMotion) {
    const auto fifo = m_scratch->path() / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo.string()}) {
        SCOPED_TRACE(path);
        launchWithSource("replay:" + path);
        // Neither blocked before the event loop nor read until memory ran out: up, and saying
        // why there is no motion.
        const std::string line = "cannot read the trace \"" + path + "\": it is not a regular file";
        ASSERT_TRUE(waitFor([&] { return log().find(line) != std::string::npos; }, 10s)) << log();
        ASSERT_TRUE(waitFor(
            [&] { return log().find("Starting headphone motion") != std::string::npos; }, 10s))
            << log();
        const auto status = quit();
        ASSERT_TRUE(status) << "did not end within 10 s of SIGTERM\n" << log();
        EXPECT_EQ(*status, 0) << log();
    }
}

TEST_F(ReplayedHeadMotion, TerminationReleasesTheMediaPlayerName) {
    // A monitor sees every message on the bus, so it tells a name given back with ReleaseName
    // apart from one dropped by the bus when the connection closes.
    ChildProcess::Options options;
    options.error = ChildProcess::Stream::discarded();
    std::string error;
    const auto monitor = ChildProcess::spawn(
        {"dbus-monitor", "--address", m_desktop.bus->address(), "--monitor"}, options, error);
    ASSERT_TRUE(monitor) << error;
    const auto seen = [&](const std::string& what, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto line = monitor->readLine(100ms);
            if (line && line->find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    const std::string name = "\"org.mpris.MediaPlayer2.hovrin\"";

    launch(trace(6, [](double) { return Attitude{}; }));
    // Stem controls start with tracking, which starts by itself for an onboarded user.
    ASSERT_TRUE(seen("member=RequestName", 10s)) << log();
    ASSERT_TRUE(seen(name, 1s)) << log();

    const auto status = quit();
    ASSERT_TRUE(status) << "did not end within 10 s of SIGTERM\n" << log();
    EXPECT_EQ(*status, 0) << log();
    // The argument comes on the line after the call's header.
    bool released = false;
    while (!released && seen("member=ReleaseName", 2s)) {
        const auto argument = monitor->readLine(1s);
        released = argument && argument->find(name) != std::string::npos;
    }
    EXPECT_TRUE(released) << "the media player name was not given back before the exit\n" << log();
}

} // namespace
} // namespace hovrin::test
