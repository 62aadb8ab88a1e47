// hovrin-trace pointer: frames at the requested rate over the trace, each the displacement the
// controller's differentiator, mapper and smoother would give.

#include "ToolHarness.h"
#include "core/DwellDetector.h"
#include "core/Vec2.h"
#include "support/ScratchDirectory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace hovrin::test {
namespace {

struct Frame {
    double t, dx, dy;
};

std::vector<Frame> frames(const std::string& output) {
    std::vector<Frame> result;
    for (const auto& line : jsonLines(output)) {
        EXPECT_EQ(line.size(), 3u) << line.dump();
        // A double default, or value() would read the members as its type.
        constexpr double missing = std::numeric_limits<double>::quiet_NaN();
        result.push_back(
            {line.value("t", missing), line.value("dx", missing), line.value("dy", missing)});
    }
    return result;
}

std::vector<Frame> runPointer(const std::vector<std::string>& args, const std::string& trace) {
    std::vector<std::string> argv{"pointer"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = runTrace(argv, trace);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return frames(r.out);
}

// Frames at 10 a second with smoothing 0, so the velocity takes each target at once.
std::vector<Frame> runInstantPointer(const std::string& trace) {
    const ScratchDirectory dir;
    const auto instant = dir.write("instant.json", R"({"version":3,"pointer":{"smoothing":0}})");
    return runPointer({"--settings", instant.string(), "--fps", "10"}, trace);
}

Vec2 travel(const std::vector<Frame>& fs, double from, double to) {
    Vec2 sum;
    for (const Frame& f : fs)
        if (f.t >= from && f.t <= to)
            sum += {f.dx, f.dy};
    return sum;
}

class DemoPointerAtFps : public testing::TestWithParam<int> {};

// The demo runs from 0 s to 30 s, so there is a frame at both ends.
TEST_P(DemoPointerAtFps, GivesOneFramePerStepFromFirstToLastSample) {
    const int fps = GetParam();
    const auto fs = runPointer({"--fps", std::to_string(fps)}, demoTrace(50));
    ASSERT_EQ(fs.size(), static_cast<std::size_t>(30 * fps + 1));
    for (std::size_t k = 0; k < fs.size(); ++k) {
        // Printed so that it reads back as exactly the frame time.
        ASSERT_EQ(fs[k].t, static_cast<double>(k) / fps) << "frame " << k;
        ASSERT_TRUE(std::isfinite(fs[k].dx) && std::isfinite(fs[k].dy)) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DemoPointerAtFps, testing::Values(25, 60, 120, 1000));

TEST(DemoPointer, DefaultsTo120FramesPerSecond) {
    EXPECT_EQ(runPointer({}, demoTrace(25)).size(), 3601u);
}

// The demo turns yaw +20 degrees from 2.0 s to 3.2 s with pitch held, then pitch +7 degrees
// from 3.6 s, with yaw held until 4.4 s.
TEST(DemoPointer, PositiveYawMovesLeftAndPositivePitchMovesUp) {
    const auto fs = runPointer({}, demoTrace(50));
    const Vec2 turn = travel(fs, 2.0, 3.5);
    EXPECT_LT(turn.x, -200);
    EXPECT_EQ(turn.y, 0);
    const Vec2 lookUp = travel(fs, 3.6, 4.35);
    EXPECT_LT(lookUp.y, -50);
    EXPECT_EQ(lookUp.x, 0);
}

TEST(DemoPointer, InvertHorizontalTurnsTheYawMoveRight) {
    const ScratchDirectory dir;
    const auto file =
        dir.write("settings.json", R"({"version":3,"pointer":{"invertHorizontal":true}})");
    const auto fs = runPointer({"--settings", file.string()}, demoTrace(50));
    EXPECT_GT(travel(fs, 2.0, 3.5).x, 200);
}

// The demo must hold still long enough after moving for a dwell click; the last rest runs
// from 25.2 s to the end.
TEST(DemoPointer, RestsLongEnoughForADwellClick) {
    const auto fs = runPointer({}, demoTrace(25));
    DwellDetector dwell;
    Vec2 position;
    double lastFired = -1;
    double lastMove = -1;
    for (const Frame& f : fs) {
        position += {f.dx, f.dy};
        if (f.dx != 0 || f.dy != 0)
            lastMove = f.t;
        if (dwell.update(position, f.t).fired)
            lastFired = f.t;
    }
    EXPECT_GT(lastFired, 25.2);
    EXPECT_GE(fs.back().t - lastMove, 1.5);
}

// Samples at 0 s and 0.1 s turn yaw by 3.3 degrees: 33 deg/s, which the default mapping makes
// 1092 points per second to the left. With smoothing 0 the velocity takes the target at once;
// the target goes stale 0.12 s after it was set; the sample at 0.4 s follows a gap too long
// for rates.
TEST(PointerFrames, FollowTheControllersCallingOrder) {
    // 3.3 degrees in radians, to the last digit.
    const std::string trace = "timestamp,yaw,pitch,roll\n"
                              "0,0,0,0\n"
                              "0.1,0.057595865315812876,0,0\n"
                              "0.4,0.057595865315812876,0,0\n";
    const auto fs = runInstantPointer(trace);

    const double step = -1092 * 0.1;
    const std::vector<double> expected{0, step, step, 0, 0};
    ASSERT_EQ(fs.size(), expected.size());
    for (std::size_t k = 0; k < fs.size(); ++k) {
        EXPECT_NEAR(fs[k].dx, expected[k], 1e-9) << "frame " << k;
        EXPECT_EQ(fs[k].dy, 0) << "frame " << k;
    }
}

// With the default smoothing 0.55 one frame of dt moves the velocity 1 - 0.55^(60 dt) of the
// way to the target.
TEST(PointerFrames, SmoothingUsesTheFrameInterval) {
    const std::string trace = "timestamp,yaw,pitch,roll\n0,0,0,0\n0.05,0,-0.0287979,0\n";
    const auto fs = runPointer({"--fps", "20"}, trace);
    ASSERT_EQ(fs.size(), 2u);
    // -0.0287979 rad in 0.05 s is about -33 deg/s of pitch: downwards, 1092 points per second.
    const double rate = -0.0287979 * 180 / std::numbers::pi / 0.05;
    const double speed = 28 * (-rate - 3) * (1 + 0.6 * (-rate - 3) / 60);
    const double k = 1 - std::pow(0.55, 60 * 0.05);
    EXPECT_EQ(fs[0].dy, 0);
    EXPECT_NEAR(fs[1].dy, speed * k * 0.05, 1e-9);
    EXPECT_EQ(fs[1].dx, 0);
}

// Where no sample has come for longer than the application's 1.5 s time-out the frames stop,
// as the application stops the pointer, and they resume on the grid with the next sample.
TEST(PointerFrames, StopAfterTheSampleTimeOutAndResumeWithTheNextSample) {
    struct Case {
        const char* name;
        std::string trace;
        std::vector<double> times; // every frame's time, at 10 frames a second
    };
    const std::string header = "timestamp,yaw,pitch,roll\n";
    std::vector<double> upTo15; // 0, 0.1, ... 1.5
    for (int k = 0; k <= 15; ++k)
        upTo15.push_back(k / 10.0);
    auto with = [&](std::vector<double> tail) {
        std::vector<double> all = upTo15;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {"gapWithinTheTimeOut", header + "0,0,0,0\n1.5,0,0,0\n", upTo15},
        {"gapPastTheTimeOut", header + "0,0,0,0\n2,0,0,0\n2.1,0,0,0\n", with({2.0, 2.1})},
        {"resumesOnTheGrid", header + "0,0,0,0\n2.05,0,0,0\n2.2,0,0,0\n", with({2.1, 2.2})},
        {"hugeGap", header + "0,0,0,0\n1e12,0.1,0,0\n", with({1e12})},
    };
    for (const Case& c : cases) {
        const auto fs = runPointer({"--fps", "10"}, c.trace);
        ASSERT_EQ(fs.size(), c.times.size()) << c.name;
        for (std::size_t k = 0; k < fs.size(); ++k)
            EXPECT_NEAR(fs[k].t, c.times[k], 1e-9) << c.name << " frame " << k;
    }
}

// A span whose frames cannot be counted one by one is refused before the first frame, at
// once and with nothing written; one just within the count still runs, stopping over the gap.
TEST(PointerFrames, ATimeSpanTooLargeToStepThroughIsRefused) {
    const std::string header = "timestamp,yaw,pitch,roll\n";
    // A stepping that went on would be stopped long before it filled a disk or the run.
    const ProcessRunner::Bounds bounds{std::chrono::seconds(10), 16u << 20};
    struct Case {
        const char* name;
        std::string trace;
        std::vector<std::string> args;
    };
    const Case refused[] = {
        {"1e300 seconds", header + "0,0,0,0\n1e300,0.1,0,0\n", {}},
        {"across the whole range", header + "-1e308,0,0,0\n1e308,0,0,0\n", {"--fps", "1"}},
        {"2^52 frames and one more", header + "0,0,0,0\n4503599627370497,0,0,0\n", {"--fps", "1"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{"pointer"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult r = runTrace(argv, c.trace, bounds);
        EXPECT_EQ(r.exitCode, 2) << "153 is SIGXFSZ: stopped for writing too much";
        EXPECT_TRUE(r.out.empty()) << r.out.size() << " bytes of frames";
        EXPECT_EQ(r.err, "hovrin-trace: the trace's time span is too large to step through\n");
    }
    const ProcessResult within =
        runTrace({"pointer", "--fps", "1"}, header + "0,0,0,0\n4503599627370496,0,0,0\n", bounds);
    EXPECT_EQ(within.exitCode, 0) << within.err;
    const auto fs = frames(within.out);
    ASSERT_EQ(fs.size(), 3u) << "0 s, 1 s, then the sample after the gap";
    EXPECT_EQ(fs[2].t, 4503599627370496.0);
}

// After a stop the pointer follows the next turn as it would have before.
TEST(PointerFrames, MoveAgainAfterAStop) {
    const std::string trace = "timestamp,yaw,pitch,roll\n"
                              "0,0,0,0\n"
                              "5,0,0,0\n"
                              "5.1,0.057595865315812876,0,0\n";
    const auto fs = runInstantPointer(trace);
    ASSERT_EQ(fs.size(), 18u);
    EXPECT_NEAR(fs[16].t, 5, 1e-9);
    EXPECT_EQ(fs[16].dx, 0);
    EXPECT_NEAR(fs[17].t, 5.1, 1e-9);
    EXPECT_NEAR(fs[17].dx, -1092 * 0.1, 1e-9);
}

TEST(PointerFrames, ShortTraces) {
    EXPECT_TRUE(runPointer({}, "timestamp,yaw,pitch,roll\n").empty());
    const auto one = runPointer({}, "timestamp,yaw,pitch,roll\n5,0.1,0.2,0.3\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].t, 5);
    EXPECT_EQ(one[0].dx, 0);
    EXPECT_EQ(one[0].dy, 0);
}

} // namespace
} // namespace hovrin::test
