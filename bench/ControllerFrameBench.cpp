// The tracking controller's hot paths against simulated backends: one 120 Hz frame (smoother,
// adoption check, clamp, one posted move, history, dwell), one motion sample, and the two mixed
// as they arrive (100 samples to 120 frames a second).

#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/ScriptedDisplays.h"
#include "app/Platform/sim/SimulatedAccessibilityTrust.h"
#include "app/Platform/sim/SimulatedHotKeyEventManager.h"
#include "bench/AllocationMeter.h"
#include "core/AngleMath.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace hovrin {
namespace {

// A loop whose clock and frame timer the benchmark drives. Nothing else is scheduled on the
// paths measured; what is, is kept and never run.
class BenchLoop : public MainLoop {
public:
    double now() const override { return m_now; }
    void post(Task task) override { m_posted.push_back(std::move(task)); }
    void after(double, Task task) override { m_posted.push_back(std::move(task)); }
    std::unique_ptr<RepeatingTimer> every(double, Task task, TimerPrecision precision) override {
        if (precision == TimerPrecision::precise) {
            m_frame = std::move(task);
        }
        return std::make_unique<Handle>();
    }
    // No descriptor is read on the paths measured.
    std::unique_ptr<InputWatch> watchInput(int, double, Task) override { return nullptr; }

    void setNow(double now) { m_now = now; }
    void frame() { m_frame(); }
    std::size_t posted() const { return m_posted.size(); }

private:
    struct Handle : RepeatingTimer {
        void stop() override {}
        bool isActive() const override { return true; }
    };
    double m_now = 1000;
    Task m_frame;
    std::vector<Task> m_posted;
};

// The pointer goes where it is sent, as on a real display; nothing is kept.
class BenchInput : public InputEvents {
public:
    void postMouse(const MouseEvent& event) override {
        m_pointer = event.point;
        if (event.type == MouseEventType::moved) {
            ++moves;
        } else {
            ++others;
        }
    }
    void postPixelScroll(std::int32_t, std::int32_t) override { ++others; }
    void postKey(std::uint16_t, std::uint64_t, bool) override { ++others; }
    std::optional<Vec2> pointerLocation() const override { return m_pointer; }
    double secondsSinceLastKeyPress() const override {
        return std::numeric_limits<double>::infinity();
    }

    std::uint64_t moves = 0;
    std::uint64_t others = 0;

private:
    Vec2 m_pointer{1280, 720};
};

// Hands each sample straight to the service's handler, without the loop.
class BenchMotion : public HeadphoneMotionManager {
public:
    bool isDeviceMotionActive() const override { return static_cast<bool>(m_handler); }
    bool isDeviceMotionAvailable() const override { return true; }
    MotionAuthorizationStatus authorizationStatus() const override {
        return MotionAuthorizationStatus::authorized;
    }
    void startDeviceMotionUpdates(Handler handler) override { m_handler = std::move(handler); }
    void stopDeviceMotionUpdates() override { m_handler = nullptr; }
    void setDelegate(HeadphoneMotionManagerDelegate*) override {}

    void feed(const DeviceMotion& motion) { m_handler(motion, std::nullopt); }

private:
    Handler m_handler;
};

class NoOverlays : public Overlays {
public:
    void showToast(std::string_view, std::string_view, Vec2) override {}
    void updateRing(std::optional<double>, Vec2) override {}
    void hideRing() override {}
    void pulse(Vec2) override {}
};

class YesProbe : public ClickProbe {
public:
    void check(Vec2, std::function<void(bool)> completion) override { completion(true); }
};

class NullSink : public LogSink {
public:
    void write(LogLevel, std::string_view, std::string_view) override {}
};

// Slow looking around: yaw and pitch swing on different periods, never fast enough for a
// gesture, always fast enough to move the pointer.
DeviceMotion headAt(double t) {
    using std::numbers::pi;
    return {t,
            {AngleMath::radians(15 * std::sin(2 * pi * t / 4)),
             AngleMath::radians(8 * std::sin(2 * pi * t / 3)), 0}};
}

class Tracking {
public:
    static constexpr double frameDt = AppController::frameInterval;
    static constexpr double sampleDt = 0.01;

    Tracking() {
        m_previousSink = Diagnostics::setSink(std::make_shared<NullSink>());
        AppServices services;
        auto input = std::make_unique<BenchInput>();
        m_input = input.get();
        auto displays = std::make_unique<ScriptedDisplays>(m_loop);
        displays->setDisplays({Rect{0, 0, 2560, 1440}});
        auto motion = std::make_unique<BenchMotion>();
        m_motion = motion.get();
        services.input = std::move(input);
        services.displays = std::move(displays);
        services.motion = std::move(motion);
        services.hotKeys = std::make_unique<SimulatedHotKeyEventManager>(m_loop);
        services.accessibility = std::make_unique<SimulatedAccessibilityTrust>(true);
        services.probe = std::make_unique<YesProbe>();
        services.overlays = std::make_unique<NoOverlays>();
        services.settings.hasCompletedOnboarding = true;
        m_controller = std::make_unique<AppController>(m_loop, std::move(services));
        m_controller->start();
        // Long enough to fill the history and the gesture detector's window.
        for (int i = 0; i < 600; ++i) {
            frameWithSamples();
        }
    }
    ~Tracking() {
        m_controller.reset();
        Diagnostics::setSink(m_previousSink);
    }

    // One frame, with the samples that arrived since the last one.
    void frameWithSamples() {
        m_frameTime += frameDt;
        while (m_sampleTime <= m_frameTime) {
            sampleAt(m_sampleTime);
            m_sampleTime += sampleDt;
        }
        frameAt(m_frameTime);
    }
    void frameAt(double t) {
        m_loop.setNow(1000 + t);
        m_loop.frame();
    }
    void sampleAt(double t) {
        m_loop.setNow(1000 + t);
        m_motion->feed(headAt(t));
    }

    double frameTime() const { return m_frameTime; }
    void setFrameTime(double t) { m_frameTime = t; }
    const BenchInput& input() const { return *m_input; }
    // Nothing but pointer moves may come out of slow looking around.
    bool clean() const { return m_input->others == 0 && !m_controller->lastTriggerEvent(); }

private:
    std::shared_ptr<LogSink> m_previousSink;
    BenchLoop m_loop;
    BenchInput* m_input = nullptr;
    BenchMotion* m_motion = nullptr;
    std::unique_ptr<AppController> m_controller;
    double m_frameTime = 0;
    double m_sampleTime = 0;
};

void reportMoves(benchmark::State& state, const Tracking& tracking, std::uint64_t movesBefore) {
    state.counters["moves/iter"] =
        benchmark::Counter(static_cast<double>(tracking.input().moves - movesBefore),
                           benchmark::Counter::kAvgIterations);
    if (!tracking.clean()) {
        state.SkipWithError("looking around clicked or scrolled: the stream is not what it "
                            "was made to be");
    }
}

// The frame alone. The velocity target must stay fresh (a target older than 0.12 s counts as
// zero), so every tenth frame a sample is delivered outside the timing.
void frame(benchmark::State& state) {
    Tracking tracking;
    const std::uint64_t moves = tracking.input().moves;
    std::uint64_t n = 0;
    const AllocationMeter allocations;
    for (auto _ : state) {
        if (++n % 10 == 0) {
            state.PauseTiming();
            tracking.sampleAt(tracking.frameTime() + Tracking::frameDt / 2);
            state.ResumeTiming();
        }
        tracking.setFrameTime(tracking.frameTime() + Tracking::frameDt);
        tracking.frameAt(tracking.frameTime());
    }
    allocations.report(state);
    reportMoves(state, tracking, moves);
}
BENCHMARK(frame)->Name("AppController/frame");

// The road of one sample: gestures, rates, the velocity target, the live readout.
void sample(benchmark::State& state) {
    Tracking tracking;
    double t = tracking.frameTime();
    const AllocationMeter allocations;
    for (auto _ : state) {
        t += Tracking::sampleDt;
        tracking.sampleAt(t);
    }
    allocations.report(state);
    if (!tracking.clean()) {
        state.SkipWithError("looking around gave a gesture");
    }
}
BENCHMARK(sample)->Name("AppController/sample");

// What tracking costs per frame: the frame and the 0.83 samples that arrive with it.
void frameWithSamples(benchmark::State& state) {
    Tracking tracking;
    const std::uint64_t moves = tracking.input().moves;
    const AllocationMeter allocations;
    for (auto _ : state) {
        tracking.frameWithSamples();
    }
    allocations.report(state);
    reportMoves(state, tracking, moves);
}
BENCHMARK(frameWithSamples)->Name("AppController/frameWithSamples");

} // namespace
} // namespace hovrin
