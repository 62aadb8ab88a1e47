#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hovrin {
namespace {

using AngleMath::degrees;
using test::HeadMotionFixture;
using test::runDetector;
using enum HeadGesture;

struct TiltCase {
    friend void PrintTo(const TiltCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    double startRoll;
    double heldRoll;
    bool swap;
    HeadGestureSet enabled;
    std::optional<HeadGesture> expected;
};

class TiltTable : public testing::TestWithParam<std::tuple<double, TiltCase>> {};

// Defaults: tilt angle 22, hold 0.3, neutral band 11.
TEST_P(TiltTable, HeldTiltFiresOnceAfterTheHold) {
    const auto [rate, c] = GetParam();
    GestureSettings settings;
    settings.swapTiltDirection = c.swap;
    HeadMotionFixture fx(rate);
    fx.pose(0, 0, c.startRoll).rest(0.5).tilt(c.heldRoll, 1.5).tilt(c.startRoll, 0.5);
    const auto& s = fx.samples();
    const auto found = runDetector(s, c.enabled, settings);
    if (!c.expected) {
        EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
        return;
    }
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    const GestureEvent& e = found[0].event;
    EXPECT_EQ(e.gesture, *c.expected);

    // The baseline barely moves while the roll ramps through the band, so the sample where the
    // tilt angle is first reached is where the roll first gets 22° from the start.
    std::size_t since = 0;
    while (std::abs(AngleMath::wrappedDeltaDegrees(degrees(s[since].roll), c.startRoll)) < 22)
        ++since;
    EXPECT_EQ(e.startTime, s[since].timestamp);
    std::size_t fires = since;
    while (!(s[fires].timestamp - s[since].timestamp >= 0.3))
        ++fires;
    EXPECT_EQ(found[0].index, fires);
    EXPECT_NEAR(e.magnitude, 25, 0.5);
}

const HeadGestureSet tilts{tiltLeft, tiltRight};

INSTANTIATE_TEST_SUITE_P(
    Table, TiltTable,
    testing::Combine(
        testing::Values(25.0, 50.0, 100.0),
        testing::Values(TiltCase{"right", 0, 25, false, HeadGestureSet::all(), tiltRight},
                        TiltCase{"left", 0, -25, false, HeadGestureSet::all(), tiltLeft},
                        TiltCase{"rightSwapped", 0, 25, true, HeadGestureSet::all(), tiltLeft},
                        TiltCase{"leftSwapped", 0, -25, true, HeadGestureSet::all(), tiltRight},
                        TiltCase{"fromOffsetRoll", -30, -5, false, tilts, tiltRight},
                        TiltCase{"acrossHalfTurn", 170, 195, false, tilts, tiltRight},
                        TiltCase{"onlyLeftEnabled", 0, 25, false, {tiltLeft}, std::nullopt},
                        TiltCase{"onlyLeftEnabledLeft", 0, -25, false, {tiltLeft}, tiltLeft},
                        TiltCase{"tiltsDisabled", 0, 25, false, {nod, shake}, std::nullopt},
                        TiltCase{"belowAngle", 0, 20, false, tilts, std::nullopt})),
    [](const auto& c) {
        return std::string(std::get<1>(c.param).name) + "_" +
               std::to_string(static_cast<int>(std::get<0>(c.param))) + "Hz";
    });

TEST(TiltDetection, ReArmsOnlyAfterComingBackToNeutral) {
    HeadMotionFixture fx(50);
    // Held 2 s: one event. Back to 15° (still outside the band): nothing new. Back to 5°
    // (inside the band) and over again: a second event.
    fx.rest(0.5).tilt(25, 2.0).tilt(15, 0.5).tilt(25, 1.0).tilt(5, 0.5).tilt(25, 1.0);
    const auto found = runDetector(fx.samples(), tilts);
    ASSERT_EQ(found.size(), 2u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, tiltRight);
    EXPECT_EQ(found[1].event.gesture, tiltRight);
    EXPECT_GT(found[1].event.startTime, fx.samples()[0].timestamp + 4.5);
}

TEST(TiltDetection, ReversingBeyondTheAngleRestartsTheHold) {
    HeadMotionFixture fx(50);
    // 0.2 s right, then from one sample to the next over to the left, never near neutral.
    fx.rest(0.5).tilt(25, 0.2);
    const double leftFrom = fx.lastTime() + 0.02;
    fx.tilt(-25, 1.0, 0.02);
    const auto found = runDetector(fx.samples(), tilts);
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, tiltLeft);
    EXPECT_NEAR(found[0].event.startTime, leftFrom, 1e-9);
    EXPECT_GE(found[0].event.time - found[0].event.startTime, 0.3);
}

TEST(TiltDetection, RollHeldBetweenHalfAndFullAngleBecomesTheNewNeutral) {
    for (HeadGestureSet enabled : {tilts, HeadGestureSet{nod}}) {
        GestureDetector d;
        HeadMotionFixture fx(50);
        fx.rest(0.5).tilt(15, 4.5);
        EXPECT_TRUE(runDetector(d, fx.samples(), enabled).empty());
        // After more than 4 s outside the band the current roll is neutral.
        EXPECT_NEAR(d.relativeRoll(15), 0, 1e-6);
        // 30° is now only 15° from neutral; 40° is a tilt measured from 15.
        HeadMotionFixture next(50, 1, 0, fx.lastTime() + 0.02);
        next.pose(0, 0, 15).tilt(30, 1.0).tilt(15, 0.5).tilt(40, 1.0);
        const auto found = runDetector(d, next.samples(), tilts);
        ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
        // About 25: the baseline creeps a little while the roll passes through the band.
        EXPECT_NEAR(found[0].event.magnitude, 25, 1.0);
        EXPECT_NEAR(d.relativeRoll(40), found[0].event.magnitude, 1e-9);
    }
}

TEST(TiltDetection, BaselineFollowsInsideTheNeutralBand) {
    GestureDetector d;
    HeadMotionFixture fx(50);
    fx.rest(0.2).tilt(8, 10.0); // inside the band: 2% of the offset per sample
    runDetector(d, fx.samples(), {});
    EXPECT_NEAR(d.relativeRoll(8), 0, 0.01);
}

TEST(TiltDetection, HoldCompletingDuringCooldownIsConsumed) {
    HeadMotionFixture fx(50);
    fx.rest(1.0).nod(8, 0.16).tilt(25, 1.5).tilt(0, 0.6).tilt(25, 1.0);
    const auto found = runDetector(fx.samples());
    ASSERT_EQ(found.size(), 2u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, nod);
    // The first tilt's hold ended within 0.5 s of the nod: no event, even once the cooldown
    // is over and the roll is still held. Only the tilt after the return to neutral fires.
    EXPECT_EQ(found[1].event.gesture, tiltRight);
    EXPECT_GT(found[1].event.startTime, found[0].event.time + 1.5);
}

// Builds rest, tilt to 25° and, `lead` samples into the hold, an 8° nod.
HeadMotionFixture nodDuringTilt(std::size_t lead) {
    HeadMotionFixture fx(100);
    fx.rest(0.5).tilt(25, static_cast<double>(lead) / 100).nod(8, 0.16).rest(2.0);
    return fx;
}

TEST(TiltDetection, NodAndTiltOnOneSampleGiveTheNodAndConsumeTheTilt) {
    // Find where each fires on its own, then place the nod so both complete together.
    const auto tiltOnly = runDetector(nodDuringTilt(0).samples(), tilts);
    const auto nodAlone = runDetector(nodDuringTilt(0).samples(), {nod});
    ASSERT_EQ(tiltOnly.size(), 1u);
    ASSERT_EQ(nodAlone.size(), 1u);
    ASSERT_GT(tiltOnly[0].index, nodAlone[0].index);
    const std::size_t lead = tiltOnly[0].index - nodAlone[0].index;
    const HeadMotionFixture fx = nodDuringTilt(lead);
    ASSERT_EQ(runDetector(fx.samples(), tilts)[0].index, tiltOnly[0].index);
    ASSERT_EQ(runDetector(fx.samples(), {nod})[0].index, tiltOnly[0].index);

    const auto found = runDetector(fx.samples());
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, nod);
    EXPECT_EQ(found[0].index, tiltOnly[0].index);
}

} // namespace
} // namespace hovrin
