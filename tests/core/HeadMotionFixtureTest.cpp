/*
 * Checks the synthetic head motion itself: sample spacing, the extremes that movements reach,
 * angle wrapping, time jumps and noise. The shape tests run at 25, 50 and 100 Hz, since a movement
 * whose peak fell between two samples would come out smaller at some rates. Samples hold radians,
 * so expected angles are compared after conversion to degrees.
 */
#include "support/HeadMotionFixture.h"

#include "core/AngleMath.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// The gesture tests lean on the fixture's timing and shapes; these pin them down.
namespace hovrin::test {
namespace {

using AngleMath::degrees;

class FixtureRate : public testing::TestWithParam<double> {};

TEST_P(FixtureRate, SamplesAreEvenlySpacedFromTheStartTime) {
    const double rate = GetParam();
    HeadMotionFixture fx(rate, 1, 0, 100);
    fx.rest(0.6).turn(10, 0, 0.4);
    // The two movements last 1 s together, so the sample count equals the rate, with no extra
    // sample where they join.
    ASSERT_EQ(fx.size(), static_cast<std::size_t>(rate));
    EXPECT_EQ(fx.samples().front().timestamp, 100);
    for (std::size_t i = 1; i < fx.size(); ++i) {
        EXPECT_NEAR(fx.samples()[i].timestamp - fx.samples()[i - 1].timestamp, 1 / rate, 1e-9);
    }
}

TEST_P(FixtureRate, NodReachesItsDepthAndComesBack) {
    HeadMotionFixture fx(GetParam());
    // The nod is measured from the current pose: 8° down from -5 is -13, and it must end at -5,
    // not at 0.
    fx.pose(0, -5, 0).nod(8, 0.16);
    double lowest = 0;
    for (const auto& s : fx.samples())
        lowest = std::min(lowest, degrees(s.pitch));
    EXPECT_NEAR(lowest, -13, 1e-9);
    EXPECT_NEAR(degrees(fx.samples().back().pitch), -5, 1e-9);
}

TEST_P(FixtureRate, ShakeVisitsAlternatingExtremes) {
    HeadMotionFixture fx(GetParam());
    fx.shake(15, 4, 1.2);
    int reversals = 0;
    for (std::size_t i = 1; i + 1 < fx.size(); ++i) {
        const double a = degrees(fx.samples()[i - 1].yaw);
        const double b = degrees(fx.samples()[i].yaw);
        const double c = degrees(fx.samples()[i + 1].yaw);
        // A reversal is a change of sign between neighbouring steps. Two equal samples at an
        // extreme would make the product 0 and hide it.
        if ((b - a) * (c - b) < 0)
            ++reversals;
    }
    EXPECT_EQ(reversals, 3); // +15, -15, +15 turn back; the head stays at the last -15
    EXPECT_NEAR(degrees(fx.samples().back().yaw), -15, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, FixtureRate, testing::Values(25.0, 50.0, 100.0));

TEST(HeadMotionFixture, AnglesAreRadiansWithYawAndRollWrapped) {
    HeadMotionFixture fx(50);
    // Yaw adds up to 190, which wraps to -170. The tilt sets the roll to 185 rather than adding to
    // 175, giving -175.
    fx.pose(170, 10, 175).turn(20, 0, 0.2).tilt(185, 0.0);
    const MotionSample& last = fx.samples().back();
    EXPECT_NEAR(degrees(last.yaw), -170, 1e-9);
    EXPECT_NEAR(degrees(last.pitch), 10, 1e-9);
    EXPECT_NEAR(degrees(last.roll), -175, 1e-9);
}

TEST(HeadMotionFixture, TimeJumps) {
    HeadMotionFixture fx(100);
    // Each rest adds two samples at 100 Hz, so the jumps lie between samples 1 and 2, 3 and 4, and
    // 5 and 6.
    fx.rest(0.02).gap(0.3).rest(0.02).repeatTimestamp().rest(0.02).stepBack(0.5).rest(0.02);
    const auto& s = fx.samples();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_NEAR(s[2].timestamp - s[1].timestamp, 0.3, 1e-12);
    EXPECT_EQ(s[4].timestamp, s[3].timestamp);
    EXPECT_NEAR(s[6].timestamp - s[5].timestamp, -0.5, 1e-12);
    // After the step back, time runs on at the normal 10 ms from the earlier point.
    EXPECT_NEAR(s[7].timestamp - s[6].timestamp, 0.01, 1e-12);
}

TEST(HeadMotionFixture, NoiseIsBoundedAndRepeatableBySeed) {
    auto build = [](unsigned seed) {
        HeadMotionFixture fx(100, seed, 0.5);
        fx.pose(0, 20, 0).rest(1.0);
        return fx.samples();
    };
    const auto a = build(7);
    EXPECT_EQ(a, build(7));
    EXPECT_NE(a, build(8));
    for (const auto& s : a) {
        // The extra 1e-9 allows for rounding in the conversion to radians and back.
        EXPECT_LE(std::abs(degrees(s.pitch) - 20), 0.5 + 1e-9);
        EXPECT_LE(std::abs(degrees(s.yaw)), 0.5 + 1e-9);
    }
}

} // namespace
} // namespace hovrin::test
