#pragma once

#include "app/Controller/AppController.h"
#include "app/Controller/ClickProbe.h"
#include "app/Controller/Overlays.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/RecordingInputEvents.h"
#include "app/Platform/sim/ScriptedDisplays.h"
#include "app/Platform/sim/SimulatedAccessibilityTrust.h"
#include "app/Platform/sim/SimulatedBluetoothDevices.h"
#include "app/Platform/sim/SimulatedHeadphoneMotionManager.h"
#include "app/Platform/sim/SimulatedHotKeyEventManager.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {

// Reaches the one piece of controller state no public path can produce on its own: trust that
// is gone while tracking still runs, the moment between losing Accessibility and the next
// permission check.
class AppControllerTestAccess {
public:
    static void loseTrustUnnoticed(AppController& controller) {
        controller.setAccessibilityTrusted(false);
    }
};

inline void PrintTo(Vec2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

inline void PrintTo(const MouseEvent& e, std::ostream* os) {
    *os << "mouse{type " << static_cast<int>(e.type) << " at (" << e.point.x << ", " << e.point.y
        << ") button " << static_cast<int>(e.button);
    if (e.clickState) {
        *os << " click " << *e.clickState;
    }
    *os << "}";
}

namespace test {

// Names the cases of a parameterised test by their `name` member.
struct CaseName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

// A main loop whose 120 Hz frame timer the test drives: the precise timer is kept instead of
// scheduled, so the test decides when each frame runs, and the clock can be turned back.
// Everything else goes to a ManualMainLoop.
class FrameStepLoop : public MainLoop {
public:
    double now() const override { return m_inner.now() + m_skew; }
    void post(Task task) override { m_inner.post(std::move(task)); }
    void after(double delay, Task task) override { m_inner.after(delay, std::move(task)); }
    std::unique_ptr<RepeatingTimer> every(double interval, Task task,
                                          TimerPrecision precision) override;
    std::unique_ptr<InputWatch> watchInput(int fd, double within, Task task) override {
        return m_inner.watchInput(fd, within, std::move(task));
    }

    void advance(double seconds) { m_inner.advance(seconds); }
    void runPending() { m_inner.runPending(); }
    void turnClockBack(double seconds) { m_skew -= seconds; }

    // Runs one frame at the current time; false when no frame timer runs.
    bool tick();
    // Running and not suspended.
    bool frameTimerRuns() const;
    double frameInterval() const { return m_frameInterval; }

    // Lets the frame timer be suspended, as the application's own loop does; without this it
    // refuses, and ticks on.
    void letFramesSleep() { m_framesMaySleep = true; }
    // When the ticks after the last resume() begin; -infinity before any.
    double firstTickAfterResume() const;

private:
    class Timer;
    struct Frame {
        Task task;
        bool active = true;
        bool asleep = false;
        double resumedAt = -std::numeric_limits<double>::infinity();
    };

    ManualMainLoop m_inner;
    bool m_framesMaySleep = false;
    double m_skew = 0;
    std::shared_ptr<Frame> m_frame;
    double m_frameInterval = 0;
};

// The desktop as the input port sees it: every event is kept with its time, and the pointer goes
// wherever a mouse event is posted, as on a real display. Keys count from pressKey().
class DesktopInput : public RecordingInputEvents {
public:
    explicit DesktopInput(const MainLoop& loop) : m_loop(loop) {}

    void postMouse(const MouseEvent& event) override;
    void postPixelScroll(std::int32_t vertical, std::int32_t horizontal) override;
    void postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) override;
    double secondsSinceLastKeyPress() const override;

    // The user presses a key now.
    void pressKey() { m_lastKeyPress = m_loop.now(); }
    // Loop time of each event in events().
    const std::vector<double>& times() const { return m_times; }
    // Told of each mouse event as it is posted, for what else holds at that moment.
    std::function<void(const MouseEvent&)> onMouse;

private:
    const MainLoop& m_loop;
    std::vector<double> m_times;
    double m_lastKeyPress = -std::numeric_limits<double>::infinity();
};

class RecordingOverlays : public Overlays {
public:
    struct Toast {
        std::string text;
        std::string symbol;
        Vec2 near;
    };
    struct Ring {
        std::optional<double> progress;
        Vec2 at;
    };

    void showToast(std::string_view text, std::string_view symbol, Vec2 near) override {
        toasts.push_back({std::string(text), std::string(symbol), near});
    }
    void updateRing(std::optional<double> progress, Vec2 at) override {
        rings.push_back({progress, at});
    }
    void hideRing() override { ++hides; }
    void pulse(Vec2 at) override { pulses.push_back(at); }

    std::vector<std::string> toastTexts() const;
    // Ring updates that showed progress.
    std::size_t shownRings() const;

    std::vector<Toast> toasts;
    std::vector<Ring> rings;
    int hides = 0;
    std::vector<Vec2> pulses;
};

// Keeps every question; the test answers them when and how it likes.
class ScriptedProbe : public ClickProbe {
public:
    struct Question {
        Vec2 point;
        std::function<void(bool)> completion;
    };
    void check(Vec2 point, std::function<void(bool)> completion) override {
        questions.push_back({point, std::move(completion)});
    }
    void answer(std::size_t index, bool clickable) { questions.at(index).completion(clickable); }

    std::vector<Question> questions;
};

struct RigOptions {
    AppSettings settings = [] {
        AppSettings s;
        s.hasCompletedOnboarding = true;
        return s;
    }();
    bool trusted = true;
    Vec2 pointer{700, 400};
    // Runs start(): callbacks wired, hot keys registered, tracking on when trusted.
    bool start = true;
    // Scripted Bluetooth devices (`bluetooth` below); otherwise the controller has none.
    bool simulatedBluetooth = false;
    // False as in a tour-snapshot run.
    bool bluetoothPromptsAllowed = true;
    // The stored tour step.
    int tourStep = 0;
    // The frame timer may be suspended (FrameStepLoop::letFramesSleep).
    bool framesMaySleep = false;
    // What the desktop session keeps from working (AppServices::sessionLimits).
    std::string sessionLimits{};
    // The self-updater; the do-nothing base when empty.
    std::function<std::unique_ptr<UpdateControl>()> makeUpdates = {};
};

struct UsageRecord {
    std::string event;
    UsageProperties properties;
};

// One controller on simulated backends: a 1440 × 900 display, the pointer at 700, 400, head
// motion authorised, and a headphone clock that runs `headphoneOffset` behind the loop's.
class ControllerRig {
public:
    // Host time = headphone time + this. Not a whole number, so samples never land on a frame.
    static constexpr double headphoneOffset = 979.9973;

    explicit ControllerRig(RigOptions options = {});
    ~ControllerRig();

    AppController& controller() { return *m_controller; }
    AppController* operator->() { return m_controller.get(); }

    // A sample now; returns the index of the first event it caused.
    std::size_t deliver(const MotionSample& sample);
    struct Delivery {
        // Index in input->events() of the first event the sample caused.
        std::size_t firstEvent;
        // One past the last.
        std::size_t endEvent;
        // The loop's clock when it arrived.
        double hostTime;
    };
    // Plays the samples at their host times, with a frame every 1/120 s in between while the
    // frame timer runs.
    std::vector<Delivery> play(const std::vector<MotionSample>& samples);
    // Frames only, for `seconds`.
    void runFrames(double seconds);
    // One frame now.
    void frame() { loop.tick(); }

    // A key of the hot-key table, pressed and handled.
    void pressHotKey(std::uint32_t keyCode);
    // The pointer's position after each frame so far, for rewinding.
    struct FrameRecord {
        double time;
        Vec2 pointer;
    };
    const std::vector<FrameRecord>& frames() const { return m_frames; }

    std::vector<MouseEvent> mouseEventsFrom(std::size_t first) const;
    // Mouse events among input->events()[first, end).
    std::vector<MouseEvent> mouseEventsBetween(std::size_t first, std::size_t end) const;

    FrameStepLoop loop;
    DesktopInput* input = nullptr;
    ScriptedDisplays* displays = nullptr;
    SimulatedHeadphoneMotionManager* motion = nullptr;
    SimulatedHotKeyEventManager* hotKeys = nullptr;
    SimulatedAccessibilityTrust* trust = nullptr;
    ScriptedProbe* probe = nullptr;
    RecordingOverlays* overlays = nullptr;
    // Only with RigOptions::simulatedBluetooth.
    SimulatedBluetoothDevices* bluetooth = nullptr;
    std::vector<UsageRecord> usage;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::chrono::system_clock::time_point wallTime{std::chrono::seconds(1'700'000'000)};

private:
    void frameAndRecord();
    // The time of the next frame: on the grid that began at the last resume, if one came since.
    double nextFrame();

    std::shared_ptr<LogSink> m_previousSink;
    std::unique_ptr<AppController> m_controller;
    std::vector<FrameRecord> m_frames;
    double m_nextFrame = 0;
};

} // namespace test
} // namespace hovrin
