// Per motion sample: what the tracking controller runs for every reading from the headphones.

#include "bench/AllocationMeter.h"
#include "bench/HeadMotionLoop.h"
#include "core/GestureDetector.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace hovrin {
namespace {

constexpr HeadGestureSet everyGesture = HeadGestureSet::all();

// Runs one lap through a fresh detector, which fills its 1.5 s history, and checks the lap
// gives the gestures it was made with, so each benchmark measures the work it claims to.
bool warmUp(benchmark::State& state, GestureDetector& detector, HeadMotionLoop& loop) {
    std::array<int, 4> seen{};
    for (std::size_t i = 0; i < loop.lap().size(); ++i)
        if (const auto event = detector.process(loop.next(), everyGesture))
            ++seen[static_cast<std::size_t>(event->gesture)];
    if (seen == loop.gesturesPerLap())
        return true;
    std::string message = "one lap gave";
    for (HeadGesture g : HeadGestures::allCases)
        message += " " + std::to_string(seen[static_cast<std::size_t>(g)]) + " " +
                   std::string(rawValue(g)) + " (expected " +
                   std::to_string(loop.gesturesPerLap()[static_cast<std::size_t>(g)]) + ")";
    state.SkipWithError(message.c_str());
    return false;
}

void differentiatorPush(benchmark::State& state) {
    HeadMotionLoop loop = HeadMotionLoop::slowPointing();
    MotionDifferentiator differentiator;
    differentiator.push(loop.next());

    const AllocationMeter allocations;
    for (auto _ : state) {
        auto rates = differentiator.push(loop.next());
        benchmark::DoNotOptimize(rates);
    }
    allocations.report(state);
}
BENCHMARK(differentiatorPush)->Name("MotionDifferentiator::push");

void detectorProcess(benchmark::State& state, HeadMotionLoop (*makeLoop)()) {
    HeadMotionLoop loop = makeLoop();
    GestureDetector detector;
    if (!warmUp(state, detector, loop))
        return;

    const AllocationMeter allocations;
    for (auto _ : state) {
        auto event = detector.process(loop.next(), everyGesture);
        benchmark::DoNotOptimize(event);
    }
    allocations.report(state);
}
BENCHMARK_CAPTURE(detectorProcess, slowPointing, &HeadMotionLoop::slowPointing)
    ->Name("GestureDetector::process/slowPointing");
BENCHMARK_CAPTURE(detectorProcess, pointAndHold, &HeadMotionLoop::pointAndHold)
    ->Name("GestureDetector::process/pointAndHold");
BENCHMARK_CAPTURE(detectorProcess, withGestures, &HeadMotionLoop::withGestures)
    ->Name("GestureDetector::process/withGestures");

// A head looking around, sampled far faster than any tracker sends (the argument, in Hz): the
// detector passes over samples too close together, so the cost per sample must not grow with
// the rate. One iteration is one sample, its angles computed in the loop.
void detectorProcessDense(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    GestureDetector detector;
    std::uint64_t i = 0;
    auto next = [&] {
        const double t = static_cast<double>(i++) / rate;
        return MotionSample{t, 0.17 * std::sin(1.26 * t), 0.07 * std::sin(0.82 * t), 0};
    };
    // Fills the 1.5 s history, and twice over, so its storage has grown to what it keeps.
    for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(3.5 * rate); ++n)
        detector.process(next(), everyGesture);

    const AllocationMeter allocations;
    for (auto _ : state) {
        auto event = detector.process(next(), everyGesture);
        benchmark::DoNotOptimize(event);
    }
    allocations.report(state);
}
BENCHMARK(detectorProcessDense)
    ->Name("GestureDetector::process/dense")
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000);

void mapperCursorVelocity(benchmark::State& state) {
    // Real rates from the pointing lap, so the dead zone and the acceleration cap both occur.
    HeadMotionLoop loop = HeadMotionLoop::slowPointing();
    MotionDifferentiator differentiator;
    std::vector<AngularRates> rates;
    for (const MotionSample& sample : loop.lap())
        if (const auto r = differentiator.push(sample))
            rates.push_back(*r);
    const PointerSettings settings;

    std::size_t i = 0;
    const AllocationMeter allocations;
    for (auto _ : state) {
        Vec2 velocity = PointerMapper::cursorVelocity(rates[i], settings);
        benchmark::DoNotOptimize(velocity);
        if (++i == rates.size())
            i = 0;
    }
    allocations.report(state);
}
BENCHMARK(mapperCursorVelocity)->Name("PointerMapper::cursorVelocity");

// The whole per-sample path: differentiate, detect, map.
void wholeSample(benchmark::State& state, HeadMotionLoop (*makeLoop)()) {
    HeadMotionLoop loop = makeLoop();
    GestureDetector detector;
    if (!warmUp(state, detector, loop))
        return;
    MotionDifferentiator differentiator;
    differentiator.push(loop.next());
    const PointerSettings settings;

    const AllocationMeter allocations;
    for (auto _ : state) {
        const MotionSample sample = loop.next();
        if (const auto rates = differentiator.push(sample)) {
            Vec2 velocity = PointerMapper::cursorVelocity(*rates, settings);
            benchmark::DoNotOptimize(velocity);
        }
        auto event = detector.process(sample, everyGesture);
        benchmark::DoNotOptimize(event);
    }
    allocations.report(state);
}
BENCHMARK_CAPTURE(wholeSample, slowPointing, &HeadMotionLoop::slowPointing)
    ->Name("sample/slowPointing");
BENCHMARK_CAPTURE(wholeSample, pointAndHold, &HeadMotionLoop::pointAndHold)
    ->Name("sample/pointAndHold");
BENCHMARK_CAPTURE(wholeSample, withGestures, &HeadMotionLoop::withGestures)
    ->Name("sample/withGestures");

} // namespace
} // namespace hovrin
