/*
 * Feeds yaw motion to the gesture detector and checks when it counts as a shake, varying swing
 * count and size, peak speed, the crossing of ±180° and the pitch that goes with it. The earlier
 * tests build samples with the fixture and hand them to runDetector, whose results pair an event
 * with a sample index. The last two call process directly, with exact angles at exact times.
 */
#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <gtest/gtest.h>

namespace hovrin {
namespace {

using AngleMath::radians;
using test::HeadMotionFixture;
using test::runDetector;

struct ShakeCase {
    friend void PrintTo(const ShakeCase& c, std::ostream* os) {
        *os << "amplitude " << c.amplitude << " swings " << c.swings;
    }
    double amplitude;
    int swings;
    double duration;
    bool shake;
};

// The double is the sample rate, so Combine runs each of the four cases at three rates, 12 tests
// in all.
class ShakeSwings : public testing::TestWithParam<std::tuple<double, ShakeCase>> {};

// Defaults: a swing is a reversal of at least 12°, and four are needed within 1.4 s.
TEST_P(ShakeSwings, FourCountedSwingsMakeAShake) {
    const auto [rate, c] = GetParam();
    HeadMotionFixture fx(rate);
    fx.pose(20, -5, 0).rest(1.0);
    const std::size_t shakeBegins = fx.size();
    fx.shake(c.amplitude, c.swings, c.duration).rest(1.0);
    const auto found = runDetector(fx.samples());
    ASSERT_EQ(found.size(), c.shake ? 1u : 0u) << testing::PrintToString(found);
    if (!c.shake)
        return;
    const GestureEvent& e = found[0].event;
    EXPECT_EQ(e.gesture, HeadGesture::shake);
    // The largest reversal measured when a swing was counted: at least 12, at most 2 · 15.
    EXPECT_GE(e.magnitude, 12);
    EXPECT_LE(e.magnitude, 2 * c.amplitude + 1e-9);
    // Its start is the first pose of the 1.4 s window, which reaches back into the rest.
    const auto& s = fx.samples();
    std::size_t first = 0;
    // Ends at the first sample at most 1.4 s older than the event; one exactly 1.4 s older still
    // counts.
    while (!(e.time - s[first].timestamp <= 1.4))
        ++first;
    EXPECT_EQ(e.startTime, s[first].timestamp);
    EXPECT_GT(found[0].index, shakeBegins);
}

// A 5° amplitude reverses by at most 10°, under the 12° a swing needs, so six of them still give
// no shake.
INSTANTIATE_TEST_SUITE_P(
    Table, ShakeSwings,
    testing::Combine(testing::Values(25.0, 50.0, 100.0),
                     testing::Values(ShakeCase{15, 4, 1.2, true}, ShakeCase{15, 5, 1.3, true},
                                     ShakeCase{15, 3, 0.9, false}, // 0 → +15 → −15 → +15
                                     ShakeCase{5, 6, 1.2, false})));

struct SpeedCase {
    friend void PrintTo(const SpeedCase& c, std::ostream* os) {
        *os << c.degreesPerSecond << " deg/s";
    }
    double degreesPerSecond;
    bool shake;
};

class ShakeSpeed : public testing::TestWithParam<SpeedCase> {};

// Four linear swings 0 → +12.5 → −12.5 → +12.5 → −12.5 at a constant speed.
TEST_P(ShakeSpeed, PeakYawSpeedMustReach80) {
    const SpeedCase c = GetParam();
    const double v = c.degreesPerSecond;
    HeadMotionFixture fx(100);
    // Dividing angle by speed keeps the speed constant. At 78 deg/s the swings take 0.16 + 3 ·
    // 0.32 s, about 1.12 s, which fits the 1.4 s window, so the speed alone decides that case.
    fx.rest(0.5)
        .turn(12.5, 0, 12.5 / v)
        .turn(-25, 0, 25 / v)
        .turn(25, 0, 25 / v)
        .turn(-25, 0, 25 / v)
        .rest(1.0);
    EXPECT_EQ(runDetector(fx.samples()).size(), c.shake ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ShakeSpeed,
                         testing::Values(SpeedCase{62.5, false}, SpeedCase{78, false},
                                         SpeedCase{85, true}, SpeedCase{150, true}));

TEST(ShakeDetection, SwingsAcrossTheHalfTurnAreShort) {
    for (double rate : {25.0, 50.0, 100.0}) {
        HeadMotionFixture fx(rate);
        // Yaw runs from 163° to 193°, the same heading as −167°. Subtracting 163 from −167 without
        // wrapping would give a 330° swing instead of 30°.
        fx.pose(178, 0, 0).rest(1.0).shake(15, 4, 1.2).rest(1.0);
        const auto found = runDetector(fx.samples());
        ASSERT_EQ(found.size(), 1u) << "rate " << rate << testing::PrintToString(found);
        EXPECT_EQ(found[0].event.gesture, HeadGesture::shake);
        EXPECT_LE(found[0].event.magnitude, 30 + 1e-9);
    }
}

TEST(ShakeDetection, SwingOf20AcrossTheHalfTurn) {
    // 170 → −170 is +20°; five such alternations make a shake whose swings are 20°.
    GestureDetector d;
    const HeadGestureSet all = HeadGestureSet::all();
    const double yaws[] = {170, -170, 170, -170, 170, -170};
    std::optional<GestureEvent> e;
    // Steps of 20° in 0.1 s are 200 deg/s and six samples span 0.5 s, so the speed and the window
    // conditions are both met.
    for (int i = 0; i < 6; ++i)
        if (auto r = d.process({i * 0.1, radians(yaws[i]), 0, 0}, all))
            e = r;
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gesture, HeadGesture::shake);
    EXPECT_NEAR(e->magnitude, 20, 1e-9);
}

TEST(ShakeDetection, PitchMustStayWithin60PercentOfTheLargestSwing) {
    // Four 20° swings at 200 deg/s, with pitch wandering by the given span.
    for (auto [pitchSpan, expected] : {std::pair{10.0, 1u}, {13.0, 0u}}) {
        GestureDetector d;
        std::size_t events = 0;
        const double yaws[] = {0, 20, 0, 20, 0, 20};
        for (int i = 0; i < 6; ++i) {
            // One raised sample makes the whole pitch span. The limit is 60% of 20°, that is 12°:
            // 10° passes and 13° does not.
            const double pitch = i == 3 ? pitchSpan : 0;
            if (d.process({i * 0.1, radians(yaws[i]), radians(pitch), 0}, {HeadGesture::shake}))
                ++events;
        }
        EXPECT_EQ(events, expected) << "pitch span " << pitchSpan;
    }
}

} // namespace
} // namespace hovrin
