#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using AngleMath::degrees;
using AngleMath::radians;
using test::HeadMotionFixture;
using test::runDetector;

// Yaw and roll stay 0, so pitch alone decides the result. Negative pitch is head down.
MotionSample pitchAt(double t, double pitchDeg) {
    return {t, 0, radians(pitchDeg), 0};
}

TEST(NodDetection, NeedsThreePosesAndNeverUsesTheNewestAsPeak) {
    GestureDetector d;
    const HeadGestureSet all = HeadGestureSet::all();
    EXPECT_FALSE(d.process(pitchAt(0, 0), all));
    EXPECT_FALSE(d.process(pitchAt(0.05, -10), all)); // two poses: the dip is the newest
    const auto e = d.process(pitchAt(0.1, 0), all);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gesture, HeadGesture::nod);
    // The start is the time of the pose before the dip, and the event time is that of the sample
    // that completed the return.
    EXPECT_EQ(e->startTime, 0);
    EXPECT_EQ(e->time, 0.1);
    EXPECT_NEAR(e->magnitude, 10, 1e-9);
}

struct ReturnCase {
    friend void PrintTo(const ReturnCase& c, std::ostream* os) {
        *os << "back to " << c.returnedTo;
    }
    double returnedTo; // pitch offset where the head stops, degrees below the rest pitch
    bool nod;
};

class NodReturn : public testing::TestWithParam<ReturnCase> {};

// Down 8° quickly, back up part of the way, then rest: a nod only when back within 2.8°.
TEST_P(NodReturn, HeadMustComeBackWithin35PercentOfTheDepth) {
    const ReturnCase c = GetParam();
    HeadMotionFixture fx(100);
    // Turns are relative to the current pose. For returnedTo 2.5 the head goes down 8 and up 5.5,
    // stopping 2.5° below rest, inside the limit of 0.35 · 8 = 2.8; at 3.2 it stays outside, and
    // the long rest must not turn it into a nod.
    fx.rest(0.5).turn(0, -8, 0.08).turn(0, 8 - c.returnedTo, 0.08).rest(1.0);
    const auto found = runDetector(fx.samples());
    EXPECT_EQ(found.size(), c.nod ? 1u : 0u) << testing::PrintToString(found);
}

INSTANTIATE_TEST_SUITE_P(Table, NodReturn,
                         testing::Values(ReturnCase{0, true}, ReturnCase{2.5, true},
                                         ReturnCase{3.2, false}, ReturnCase{4, false}));

struct YawCase {
    friend void PrintTo(const YawCase& c, std::ostream* os) {
        *os << "depth " << c.depth << " yaw " << c.yawDrift << " amplitude " << c.amplitude;
    }
    double depth;
    double yawDrift;
    bool nod;
    // The cases 4° deep lower this to 3.5, as their depth would otherwise rule them out before yaw
    // mattered.
    double amplitude = 5.5;
};

class NodYaw : public testing::TestWithParam<YawCase> {};

// Yaw allowance max(3, 0.6 · depth): 6° of drift needs a depth of at least 10°, and below 5° of
// depth the 3° floor decides. Shallow nods come from calibration, which asks for 4° at most.
TEST_P(NodYaw, YawDriftAllowanceGrowsWithDepth) {
    const YawCase c = GetParam();
    GestureSettings settings;
    settings.nodAmplitude = c.amplitude;
    // Several rates, because the samples fall on different points of the movement at each and the
    // outcome must not depend on that.
    for (double rate : {25.0, 50.0, 100.0}) {
        HeadMotionFixture fx(rate);
        fx.rest(1.0).nod(c.depth, 0.24, c.yawDrift).rest(1.0);
        // Only nods are enabled, so the sideways drift can't add an event of another kind to the
        // count.
        const auto found = runDetector(fx.samples(), {HeadGesture::nod}, settings);
        EXPECT_EQ(found.size(), c.nod ? 1u : 0u)
            << "rate " << rate << testing::PrintToString(found);
    }
}

// The pairs bracket the allowance: 9.5° deep allows 5.7° and rejects 6°, 10.5° allows 6.3° and
// accepts it. At 6° deep the limit is 3.6°, so 3.8° fails. At 4° deep 0.6 · 4 is only 2.4, so the
// 3° floor accepts 2.8° and rejects 3.3°.
INSTANTIATE_TEST_SUITE_P(Table, NodYaw,
                         testing::Values(YawCase{8, 2.5, true}, YawCase{8, 6, false},
                                         YawCase{9.5, 6, false}, YawCase{10.5, 6, true},
                                         YawCase{6, 3.8, false}, YawCase{4, 2.8, true, 3.5},
                                         YawCase{4, 3.3, false, 3.5}));

TEST(NodDetection, DepthMustReachTheNodAmplitude) {
    HeadMotionFixture fx(50);
    fx.rest(1.0).nod(8, 0.16).rest(0.5);
    // The same 8° nod is run through a fresh detector each time, with amplitudes just below and
    // just above its depth.
    for (auto [amplitude, expected] : {std::pair{7.9, 1u}, {8.1, 0u}, {5.5, 1u}}) {
        GestureSettings settings;
        settings.nodAmplitude = amplitude;
        EXPECT_EQ(runDetector(fx.samples(), HeadGestureSet::all(), settings).size(), expected)
            << "amplitude " << amplitude;
    }
}

TEST(NodDetection, SlowDipIsNotANod) {
    // 8° down and back over 2 s never exceeds 30 deg/s in pitch.
    GestureSettings wide;
    // Down and up take 0.7 s each, so the window is widened to hold all 1.4 s. That leaves the low
    // speed, about 11 deg/s on average, as the reason for finding nothing.
    wide.nodWindow = 1.5;
    HeadMotionFixture fx(50);
    fx.rest(0.5).turn(0, -8, 0.7).turn(0, 8, 0.7).rest(0.5);
    EXPECT_TRUE(runDetector(fx.samples(), HeadGestureSet::all(), wide).empty());
}

struct WindowCase {
    friend void PrintTo(const WindowCase& c, std::ostream* os) {
        *os << "window " << c.nodWindow << " hold " << c.bottomHold;
    }
    double nodWindow;
    double bottomHold; // seconds held at the bottom of a quick dip
    bool nod;
};

class NodWindow : public testing::TestWithParam<WindowCase> {};

// A nod longer than nodWindow is none; a window past the 1.5 s history acts as 1.5 s.
TEST_P(NodWindow, StartMustBeWithinTheWindowAndTheHistory) {
    const WindowCase c = GetParam();
    GestureSettings settings;
    settings.nodWindow = c.nodWindow;
    HeadMotionFixture fx(50);
    fx.rest(1.0).turn(0, -8, 0.06).rest(c.bottomHold).turn(0, 8, 0.06).rest(1.0);
    EXPECT_EQ(runDetector(fx.samples(), HeadGestureSet::all(), settings).size(), c.nod ? 1u : 0u);
}

// The movement lasts the hold plus 0.06 s on either side. A hold of 0.4 s makes 0.52 s, inside
// 0.8; 0.9 s makes 1.02 s, outside. With a window of 3, 1.2 s makes 1.32 s and still counts, while
// 1.6 s makes 1.72 s, longer than the history reaches.
INSTANTIATE_TEST_SUITE_P(Table, NodWindow,
                         testing::Values(WindowCase{0.8, 0.4, true}, WindowCase{0.8, 0.9, false},
                                         WindowCase{3, 1.2, true}, WindowCase{3, 1.6, false}));

// What the head does between two equal nods, and how many events the whole stream must give: 1
// means that the second nod was suppressed.
struct BetweenCase {
    friend void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(HeadMotionFixture&)> between;
    std::optional<std::size_t> events; // nullopt: only the spacing is checked
};

class NodRepeat : public testing::TestWithParam<BetweenCase> {};

// After an event: nothing until the head has been still for 0.15 s and the 0.5 s cooldown has
// passed; movement before the rest is cut from the history.
TEST_P(NodRepeat, SecondNodNeedsStillnessAndCooldown) {
    const BetweenCase& c = GetParam();
    for (double rate : {25.0, 50.0, 100.0}) {
        HeadMotionFixture fx(rate);
        fx.rest(1.0).nod(8, 0.16);
        c.between(fx);
        fx.nod(8, 0.16).rest(1.0);
        const auto found = runDetector(fx.samples());
        ASSERT_FALSE(found.empty());
        if (c.events) {
            ASSERT_EQ(found.size(), *c.events) << "rate " << rate << testing::PrintToString(found);
        }
        // Also holds for the case without a fixed count, where the result may differ between
        // rates. The 0.5 s cooldown runs from event to event, not from the end of the movement.
        for (std::size_t i = 1; i < found.size(); ++i) {
            EXPECT_EQ(found[i].event.gesture, HeadGesture::nod);
            EXPECT_GE(found[i].event.time, found[i - 1].event.time + 0.5);
        }
    }
}

// A rest of 0.1 s is too short to count as still, so the second nod is lost; 0.6 s satisfies both
// the stillness and the cooldown.
INSTANTIATE_TEST_SUITE_P(
    Table, NodRepeat,
    testing::Values(BetweenCase{"shortRest", [](HeadMotionFixture& fx) { fx.rest(0.1); }, 1},
                    BetweenCase{"longRest", [](HeadMotionFixture& fx) { fx.rest(0.6); }, 2},
                    // Still again before the cooldown ends: the second nod completes inside it.
                    BetweenCase{"restShorterThanCooldown",
                                [](HeadMotionFixture& fx) { fx.rest(0.2); }, std::nullopt},
                    // Turning at 40 deg/s is never still, so the wait outlasts the cooldown.
                    BetweenCase{"keepsTurning", [](HeadMotionFixture& fx) { fx.turn(40, 0, 1.0); },
                                1},
                    BetweenCase{"turnsThenRests",
                                [](HeadMotionFixture& fx) { fx.turn(40, 0, 1.0).rest(0.3); }, 2}),
    [](const auto& c) { return std::string(c.param.name); });

struct BreakCase {
    friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(HeadMotionFixture&)> atBottom;
    bool nod;
};

class NodBroken : public testing::TestWithParam<BreakCase> {};

// A gap over 0.25 s or a timestamp that does not advance clears the history mid-nod.
TEST_P(NodBroken, TimeBreakAtTheBottomClearsTheHistory) {
    // The break comes when the head is lowest. Once the history is cleared it holds only the
    // bottom and the way up, with no higher pose before the dip to measure from, so no nod can be
    // found.
    const BreakCase& c = GetParam();
    HeadMotionFixture fx(50);
    fx.rest(1.0).turn(0, -8, 0.08);
    c.atBottom(fx);
    fx.turn(0, 8, 0.08).rest(1.0);
    const auto found = runDetector(fx.samples());
    EXPECT_EQ(found.size(), c.nod ? 1u : 0u) << testing::PrintToString(found);
}

// The gaps lie on either side of the 0.25 s limit. A repeated timestamp is enough to break the
// nod, not just one that runs backwards.
INSTANTIATE_TEST_SUITE_P(
    Table, NodBroken,
    testing::Values(BreakCase{"noBreak", [](HeadMotionFixture&) {}, true},
                    BreakCase{"gap200ms", [](HeadMotionFixture& fx) { fx.gap(0.2); }, true},
                    BreakCase{"gap300ms", [](HeadMotionFixture& fx) { fx.gap(0.3); }, false},
                    BreakCase{"repeated", [](HeadMotionFixture& fx) { fx.repeatTimestamp(); },
                              false},
                    BreakCase{"backwards", [](HeadMotionFixture& fx) { fx.stepBack(0.5); }, false}),
    [](const auto& c) { return std::string(c.param.name); });

struct EnabledCase {
    friend void PrintTo(const EnabledCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    HeadGestureSet enabled;
    bool nodStream; // else a shake stream
    bool detected;
};

class GestureEnabled : public testing::TestWithParam<EnabledCase> {};

TEST_P(GestureEnabled, OnlyEnabledGesturesAreLookedFor) {
    const EnabledCase& c = GetParam();
    HeadMotionFixture fx(50);
    fx.rest(1.0);
    if (c.nodStream)
        fx.nod(8, 0.16);
    else
        fx.shake(15, 4, 1.2);
    fx.rest(1.0);
    const auto found = runDetector(fx.samples(), c.enabled);
    ASSERT_EQ(found.size(), c.detected ? 1u : 0u) << testing::PrintToString(found);
    if (c.detected) {
        EXPECT_EQ(found[0].event.gesture, c.nodStream ? HeadGesture::nod : HeadGesture::shake);
    }
}

using enum HeadGesture;
// A stream whose own gesture is missing from the set must give no event at all, rather than one of
// another kind.
INSTANTIATE_TEST_SUITE_P(
    Table, GestureEnabled,
    testing::Values(EnabledCase{"nodAll", HeadGestureSet::all(), true, true},
                    EnabledCase{"nodOnly", {nod}, true, true},
                    EnabledCase{"nodDisabled", {shake, tiltLeft, tiltRight}, true, false},
                    EnabledCase{"nothingEnabled", {}, true, false},
                    EnabledCase{"shakeAll", HeadGestureSet::all(), false, true},
                    EnabledCase{"shakeOnly", {shake}, false, true},
                    EnabledCase{"shakeDisabled", {nod, tiltLeft, tiltRight}, false, false}),
    [](const auto& c) { return std::string(c.param.name); });

// The second stream starts one 50 Hz step after the first, so no time gap clears the history
// between them. Its nod follows without a rest: the kept detector is still waiting and drops it,
// while the one that was reset reports it.
TEST(GestureDetector, ResetClearsCooldownAndStillnessWait) {
    HeadMotionFixture first(50);
    first.rest(1.0).nod(8, 0.16);
    HeadMotionFixture second(50, 1, 0, first.lastTime() + 0.02);
    second.nod(8, 0.16).rest(0.5);

    GestureDetector kept;
    ASSERT_EQ(runDetector(kept, first.samples()).size(), 1u);
    EXPECT_TRUE(runDetector(kept, second.samples()).empty());

    GestureDetector cleared;
    ASSERT_EQ(runDetector(cleared, first.samples()).size(), 1u);
    cleared.reset();
    // Reset also drops the neutral roll, and without one the relative roll is 0 whatever is asked.
    EXPECT_EQ(cleared.relativeRoll(30), 0);
    EXPECT_EQ(runDetector(cleared, second.samples()).size(), 1u);
}

TEST(GestureDetector, SettingsTakeEffectOnTheNextSample) {
    HeadMotionFixture fx(50);
    fx.rest(1.0).nod(8, 0.16).rest(0.1);
    GestureDetector d;
    // More than the 8° of the nod, so the first run finds nothing and starts no cooldown that
    // would block the later report.
    d.settings.nodAmplitude = 9;
    EXPECT_TRUE(runDetector(d, fx.samples()).empty());
    // The nod is still in the history: with a smaller amplitude the next sample reports it.
    d.settings.nodAmplitude = 5.5;
    // One sample at rest, a regular step after the last. It adds no movement, so the event can
    // only come from the poses already stored.
    const auto e = d.process({fx.lastTime() + 0.02, 0, 0, 0}, HeadGestureSet::all());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gesture, HeadGesture::nod);
    EXPECT_DOUBLE_EQ(e->magnitude, 8);
}

TEST(GestureDetector, RelativeRollAndTiltBaseline) {
    GestureDetector d;
    EXPECT_EQ(d.relativeRoll(40), 0); // no baseline before any sample
    // The first sample sets the neutral roll to 10° even though no gesture is enabled.
    d.process({0, 0, 0, radians(10)}, {});
    EXPECT_NEAR(d.relativeRoll(25), 15, 1e-9);
    // -175 - 10 is -185, which wraps to 175. On the next line -165 - 10 is -175, already within
    // half a turn.
    EXPECT_NEAR(d.relativeRoll(-175), 175, 1e-9); // wrapped
    EXPECT_NEAR(d.relativeRoll(-165), -175, 1e-9);
    // A given value becomes neutral at once, so 25 - (-20) is 45. With nullopt there is no neutral
    // roll until the next sample supplies it.
    d.resetTiltBaseline(-20.0);
    EXPECT_NEAR(d.relativeRoll(25), 45, 1e-9);
    d.resetTiltBaseline(std::nullopt);
    EXPECT_EQ(d.relativeRoll(25), 0);
    d.process({0.01, 0, 0, radians(33)}, {}); // the next sample becomes neutral
    EXPECT_NEAR(d.relativeRoll(33), 0, 1e-9);
}

// A stored threshold or quiet time beyond its bound detects as the bound does. Unbounded, a
// nod, shake or tilt threshold below zero let a resting head's jitter fire gestures (a tilt every
// few seconds), and a huge quiet time ended head gestures for good after the first.
TEST(GestureDetector, ThresholdsBeyondTheirBoundsDetectAsTheBound) {
    struct Field {
        const char* name;
        double GestureSettings::*member;
        SettingRange range;
    };
    const Field fields[] = {
        {"nodAmplitude", &GestureSettings::nodAmplitude, GestureDetector::nodAmplitudeRange},
        {"shakeAmplitude", &GestureSettings::shakeAmplitude, GestureDetector::shakeAmplitudeRange},
        {"tiltAngle", &GestureSettings::tiltAngle, GestureDetector::tiltAngleRange},
        {"cooldown", &GestureSettings::cooldown, GestureDetector::cooldownRange},
    };
    // A resting, jittering head, then a nod, a shake, a tilt and, after a long rest, a nod.
    HeadMotionFixture fx(100);
    fx.rest(0.5).noise(6, 0.6).rest(0.5).nod(8, 0.16).rest(1).shake(15, 4, 1.0).rest(1);
    fx.tilt(30, 0.6).tilt(0, 1).rest(11).nod(8, 0.16).rest(1);
    const auto events = [&](const Field& field, double value) {
        GestureSettings settings;
        settings.*field.member = value;
        std::vector<std::string> found;
        for (const auto& d : runDetector(fx.samples(), HeadGestureSet::all(), settings)) {
            found.push_back(std::string(gestureName(d.event.gesture)) + "@" +
                            std::to_string(d.event.time));
        }
        return found;
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        const auto atLow = events(field, field.range.low);
        const auto atHigh = events(field, field.range.high);
        for (const double beyond : {1.0, 1e15, 1e308}) {
            EXPECT_EQ(events(field, field.range.low - beyond), atLow) << -beyond;
            EXPECT_EQ(events(field, field.range.high + beyond), atHigh) << beyond;
        }
    }
    // At the defaults the stream holds each gesture once, the late nod included.
    EXPECT_EQ(events(fields[0], GestureSettings{}.nodAmplitude).size(), 4u);
}

} // namespace
} // namespace hovrin
