#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

// A dense stream passes through poses partway down a dip. Those must not win over the rest
// pose before it: the nod fires when the head is back, with its full depth and its real start.
namespace hovrin {
namespace {

using AngleMath::degrees;
using test::HeadMotionFixture;
using test::runDetector;

std::size_t extremePitchIndex(const std::vector<MotionSample>& s, double restPitch) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (std::abs(degrees(s[i].pitch) - restPitch) >
            std::abs(degrees(s[best].pitch) - restPitch))
            best = i;
    return best;
}

// rate, rest pitch, depth (negative: the head goes up)
using OnsetCase = std::tuple<double, double, double>;

class NodOnset : public testing::TestWithParam<OnsetCase> {};

// Nods from 0.16 to 0.48 s, in steps that keep an even sample count so that one sample lands
// on the bottom of the dip; the spread of durations moves the samples across every threshold.
TEST_P(NodOnset, FiresOnceWhenBackWithFullDepthFromARestingStart) {
    const auto [rate, restPitch, depth] = GetParam();
    for (long count = std::lround(0.16 * rate); count <= std::lround(0.48 * rate); count += 2) {
        const double duration = static_cast<double>(count) / rate;
        SCOPED_TRACE(testing::Message() << "nod of " << duration << " s");
        HeadMotionFixture fx(rate);
        fx.pose(4, restPitch, 0).rest(1.0);
        const std::size_t dipBegins = fx.size();
        fx.nod(depth, duration).rest(1.0);
        const auto& s = fx.samples();

        const auto found = runDetector(s);
        ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
        const GestureEvent& e = found[0].event;
        EXPECT_EQ(e.gesture, HeadGesture::nod);
        EXPECT_DOUBLE_EQ(e.magnitude, 8);

        // The first sample past the extreme that is back within 0.35 · 8 = 2.8° of the rest.
        const double rest = degrees(s.front().pitch);
        std::size_t back = extremePitchIndex(s, rest) + 1;
        while (back < s.size() && !(std::abs(degrees(s[back].pitch) - rest) <= 0.35 * 8))
            ++back;
        EXPECT_EQ(found[0].index, back);
        EXPECT_EQ(e.time, s[back].timestamp);

        // The start is the oldest pose within the nod window, a resting pose before the dip.
        std::size_t start = 0;
        while (!(e.time - s[start].timestamp <= GestureSettings{}.nodWindow))
            ++start;
        EXPECT_LT(start, dipBegins);
        EXPECT_EQ(e.startTime, s[start].timestamp);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, NodOnset,
                         testing::Combine(testing::Values(25.0, 50.0, 100.0),
                                          testing::Values(0.0, -12.0, 20.0),
                                          testing::Values(8.0, -8.0)));

class NodOnsetNoisy : public testing::TestWithParam<double> {};

TEST_P(NodOnsetNoisy, SmallJitterKeepsTheDepthAndTheRestingStart) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        HeadMotionFixture fx(GetParam(), seed, 0.1);
        fx.pose(0, -3, 0).rest(1.0);
        const double dipBegins = fx.lastTime();
        fx.nod(8, 0.24).rest(1.0);
        const auto found = runDetector(fx.samples());
        ASSERT_EQ(found.size(), 1u) << "seed " << seed << testing::PrintToString(found);
        EXPECT_NEAR(found[0].event.magnitude, 8, 0.4) << "seed " << seed;
        // The dip starts slowly, so with jitter its first sample may still count as rest.
        EXPECT_LE(found[0].event.startTime, dipBegins + 1.5 / GetParam()) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, NodOnsetNoisy, testing::Values(25.0, 50.0, 100.0));

// rate, drift in degrees, drift duration
using DriftCase = std::tuple<double, double, double>;

class NodAfterDrift : public testing::TestWithParam<DriftCase> {};

// The starts on a slow drift were not passed through quickly, so nothing holds them back; the
// nod is measured from one of them and its depth is at least the nod's own.
TEST_P(NodAfterDrift, StillFiresAtItsRealDepth) {
    const auto [rate, drift, driftDuration] = GetParam();
    HeadMotionFixture fx(rate);
    fx.pose(0, 0, 0).rest(0.5).turn(0, -drift, driftDuration);
    const std::size_t nodBegins = fx.size();
    fx.nod(8, 0.16).rest(1.0);
    const auto& s = fx.samples();

    const auto found = runDetector(s);
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    const GestureEvent& e = found[0].event;
    EXPECT_EQ(e.gesture, HeadGesture::nod);

    std::size_t start = 0;
    while (s[start].timestamp != e.startTime)
        ++start;
    ASSERT_LT(start, nodBegins); // a pose before the dip
    const std::size_t bottom = extremePitchIndex(s, 0);
    EXPECT_GT(found[0].index, bottom);
    // The depth is measured from the chosen start to the bottom of the dip.
    EXPECT_NEAR(e.magnitude, degrees(s[start].pitch) - degrees(s[bottom].pitch), 1e-9);
    EXPECT_GE(e.magnitude, 8 - 1e-9);
    EXPECT_LE(e.magnitude, 8 + drift + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, NodAfterDrift,
                         testing::Combine(testing::Values(25.0, 50.0, 100.0),
                                          testing::Values(3.0, 5.0), testing::Values(1.0, 0.4)));

} // namespace
} // namespace hovrin
