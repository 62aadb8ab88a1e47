// Per display frame (120 Hz): the smoother's step and the cursor history's append, with the
// targets of the 100 Hz samples arriving in between as they do in the tracking controller.

#include "bench/AllocationMeter.h"
#include "bench/HeadMotionLoop.h"
#include "core/CursorHistory.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"
#include "core/PointerSmoother.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace hovrin {
namespace {

constexpr double frameDt = 1.0 / 120;
constexpr double sampleDt = 1.0 / HeadMotionLoop::rate;
// The controller's history: 3 s at 120 frames per second.
constexpr int historyCapacity = 360;

// Pointer velocities of the pointing lap, one per sample, fed to the smoother on the
// samples' schedule.
class TargetFeed {
public:
    TargetFeed() {
        MotionDifferentiator differentiator;
        const PointerSettings settings;
        const HeadMotionLoop loop = HeadMotionLoop::slowPointing();
        for (const MotionSample& sample : loop.lap())
            if (const auto rates = differentiator.push(sample))
                m_targets.push_back(PointerMapper::cursorVelocity(*rates, settings));
    }

    // Sets every target whose sample has arrived by `now`: none or one per frame.
    void deliver(PointerSmoother& smoother, double now) {
        while (m_nextTime <= now) {
            smoother.setTarget(m_targets[m_index], m_nextTime);
            if (++m_index == m_targets.size())
                m_index = 0;
            m_nextTime += sampleDt;
        }
    }

private:
    std::vector<Vec2> m_targets;
    std::size_t m_index = 0;
    double m_nextTime = 0;
};

void smootherStep(benchmark::State& state) {
    TargetFeed feed;
    PointerSmoother smoother;
    const double smoothing = PointerSettings{}.smoothing;
    double now = 0;
    for (int i = 0; i < 120; ++i) {
        now += frameDt;
        feed.deliver(smoother, now);
        smoother.step(now, frameDt, smoothing);
    }

    const AllocationMeter allocations;
    for (auto _ : state) {
        now += frameDt;
        feed.deliver(smoother, now);
        Vec2 displacement = smoother.step(now, frameDt, smoothing);
        benchmark::DoNotOptimize(displacement);
    }
    allocations.report(state);
}
BENCHMARK(smootherStep)->Name("PointerSmoother::step");

void historyAppend(benchmark::State& state) {
    CursorHistory history(historyCapacity);
    Vec2 position{960, 540};
    double now = 0;
    for (int i = 0; i < historyCapacity; ++i) {
        now += frameDt;
        history.append(position, now);
    }

    const AllocationMeter allocations;
    for (auto _ : state) {
        now += frameDt;
        position += Vec2{0.75, -0.5};
        history.append(position, now);
        benchmark::DoNotOptimize(history);
    }
    allocations.report(state);
}
BENCHMARK(historyAppend)->Name("CursorHistory::append");

// One whole frame: step, move the pointer by the displacement, record where it went.
void wholeFrame(benchmark::State& state) {
    TargetFeed feed;
    PointerSmoother smoother;
    CursorHistory history(historyCapacity);
    const double smoothing = PointerSettings{}.smoothing;
    Vec2 position{960, 540};
    double now = 0;
    for (int i = 0; i < historyCapacity; ++i) {
        now += frameDt;
        feed.deliver(smoother, now);
        position += smoother.step(now, frameDt, smoothing);
        history.append(position, now);
    }

    const AllocationMeter allocations;
    for (auto _ : state) {
        now += frameDt;
        feed.deliver(smoother, now);
        position += smoother.step(now, frameDt, smoothing);
        history.append(position, now);
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(history);
    }
    allocations.report(state);
}
BENCHMARK(wholeFrame)->Name("frame");

} // namespace
} // namespace hovrin
