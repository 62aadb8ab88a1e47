/*
 * Feeds NaN and infinities into the motion differentiator, pointer mapper, smoother, dwell
 * detector, gesture detector and cursor history, and checks both the immediate answer and the good
 * input that follows. Where an object keeps state, a test first brings it to a known point,
 * applies the bad value, then goes on with good values and compares the result with a worked
 * number or with a run that never saw it. One table of bad motion samples serves both the
 * differentiator and the gesture tests. The smoother and the dwell detector have tables of their
 * own, as their inputs differ.
 */
#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "core/CursorHistory.h"
#include "core/DwellDetector.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"
#include "core/PointerSmoother.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

// A value that is not a number, or an infinity, must take the "no result" path and leave
// nothing behind that spoils later results.
namespace hovrin {
namespace {

// NaN is unequal to everything, itself included, so an `EXPECT_EQ` on a number further down also
// fails if a NaN has leaked into it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using AngleMath::radians;
using test::HeadMotionFixture;
using test::runDetector;

struct BadSample {
    friend void PrintTo(const BadSample& c, std::ostream* os) { *os << c.name; }
    const char* name;
    MotionSample sample; // arrives between good samples at 0.01 and 0.02
};

// Each entry spoils one field. The bad angles come at 0.015, which is 0.005 s after the last good
// sample and within the accepted interval, so it must be the angle that withholds the rates, not
// the spacing.
const BadSample badSamples[] = {
    {"nanTimestamp", {nan, 0, 0, 0}},       {"infTimestamp", {inf, 0, 0, 0}},
    {"minusInfTimestamp", {-inf, 0, 0, 0}}, {"nanYaw", {0.015, nan, 0, 0}},
    {"infPitch", {0.015, 0, inf, 0}},       {"minusInfRoll", {0.015, 0, 0, -inf}},
};

std::string badName(const testing::TestParamInfo<BadSample>& info) {
    return info.param.name;
}

class DifferentiatorNonFinite : public testing::TestWithParam<BadSample> {};

TEST_P(DifferentiatorNonFinite, GivesNoRatesAndRecoversWithinOneSample) {
    MotionDifferentiator d;
    d.push({0, 0, 0, 0});
    ASSERT_TRUE(d.push({0.01, radians(1), 0, 0}));
    EXPECT_FALSE(d.push(GetParam().sample));
    // Rates are optional here: whether they come depends on which sample the differentiator now
    // measures from. If they do come, they must be finite.
    const auto afterBad = d.push({0.02, radians(2), 0, 0});
    if (afterBad) {
        EXPECT_TRUE(std::isfinite(afterBad->yaw) && std::isfinite(afterBad->pitch) &&
                    std::isfinite(afterBad->roll));
    }
    const auto recovered = d.push({0.03, radians(3), 0, 0});
    ASSERT_TRUE(recovered);
    // The good samples turn 1° per 0.01 s, which is 100°/s whichever of them is the reference.
    EXPECT_NEAR(recovered->yaw, 100, 1e-6);
    EXPECT_EQ(recovered->pitch, 0);
    EXPECT_EQ(recovered->roll, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DifferentiatorNonFinite, testing::ValuesIn(badSamples), badName);

TEST(PointerMapperNonFinite, RatesAndSettingsThatAreNotNumbersGiveZero) {
    const PointerSettings defaults;
    for (double rate : {nan, inf, -inf})
        EXPECT_EQ(PointerMapper::axisSpeed(rate, defaults), 0) << rate;
    // Each change spoils one setting of a fresh default set. With the defaults a rate of 33 moves
    // the cursor, as the -1092 below shows, so a zero here comes from the spoiled setting.
    for (auto change : std::initializer_list<std::function<void(PointerSettings&)>>{
             [](PointerSettings& s) { s.sensitivity = nan; },
             [](PointerSettings& s) { s.sensitivity = inf; },
             [](PointerSettings& s) { s.deadzone = nan; },
             [](PointerSettings& s) { s.acceleration = inf; }}) {
        PointerSettings s;
        change(s);
        EXPECT_EQ(PointerMapper::axisSpeed(33, s), 0);
    }
    // The axes are judged apart: the NaN yaw stops x, while the pitch of 33 still gives its full y
    // speed. A positive pitch rate gives a negative y.
    const Vec2 v = PointerMapper::cursorVelocity({0, nan, 33, 0}, defaults);
    EXPECT_EQ(v.x, 0);
    EXPECT_NEAR(v.y, -1092, 1e-9);
}

struct SmootherAbuse {
    friend void PrintTo(const SmootherAbuse& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<Vec2(PointerSmoother&)> apply; // returns the displacement it produced
};

class SmootherNonFinite : public testing::TestWithParam<SmootherAbuse> {};

// After the bad call the smoother converges on a fresh target exactly like one that never
// saw it.
TEST_P(SmootherNonFinite, NothingLeaksIntoLaterFrames) {
    // Both smoothers are built by the same calls and are already under way when the abuse comes,
    // so a later difference can come from nothing but the abuse.
    auto prepared = [] {
        PointerSmoother s;
        s.setTarget({400, -100}, 0);
        s.step(0, 1.0 / 120, 0.55);
        return s;
    };
    PointerSmoother abused = prepared();
    PointerSmoother clean = prepared();
    const Vec2 moved = GetParam().apply(abused);
    EXPECT_TRUE(moved.isFinite());
    EXPECT_TRUE(abused.velocity().isFinite());
    // Half a second at 120 frames per second. The target is set again in each frame so that it
    // stays fresh. The first frame, at about 0.0083, is a little earlier than the 0.01 used by
    // most of the abusive calls, so a small step back in time must do no harm either.
    for (int f = 1; f <= 60; ++f) {
        const double now = f / 120.0;
        abused.setTarget({1000, 0}, now);
        clean.setTarget({1000, 0}, now);
        ASSERT_TRUE(abused.step(now, 1.0 / 120, 0.55).isFinite()) << "frame " << f;
        clean.step(now, 1.0 / 120, 0.55);
    }
    // Compared within a tolerance, not exactly: some abusive calls include a valid step that the
    // clean smoother never took, so the two meet by converging on the same target.
    EXPECT_NEAR(abused.velocity().x, clean.velocity().x, 1e-3);
    EXPECT_NEAR(abused.velocity().y, clean.velocity().y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmootherNonFinite,
    testing::Values(
        SmootherAbuse{"nanDt", [](PointerSmoother& s) { return s.step(0.01, nan, 0.55); }},
        SmootherAbuse{"infDt", [](PointerSmoother& s) { return s.step(0.01, inf, 0.55); }},
        SmootherAbuse{"minusInfDt", [](PointerSmoother& s) { return s.step(0.01, -inf, 0.55); }},
        SmootherAbuse{"nanNow", [](PointerSmoother& s) { return s.step(nan, 0.01, 0.55); }},
        SmootherAbuse{"infNow", [](PointerSmoother& s) { return s.step(inf, 0.01, 0.55); }},
        SmootherAbuse{"minusInfNow", [](PointerSmoother& s) { return s.step(-inf, 0.01, 0.55); }},
        SmootherAbuse{"nanSmoothing", [](PointerSmoother& s) { return s.step(0.01, 0.01, nan); }},
        SmootherAbuse{"nanTarget",
                      [](PointerSmoother& s) {
                          // Setting a target returns no displacement, so a valid step follows to
                          // bring out what the bad target left behind.
                          s.setTarget({nan, 5}, 0.01);
                          return s.step(0.01, 0.01, 0.55);
                      }},
        SmootherAbuse{"infTarget",
                      [](PointerSmoother& s) {
                          s.setTarget({inf, -inf}, 0.01);
                          return s.step(0.01, 0.01, 0.55);
                      }},
        SmootherAbuse{"nanTargetTime",
                      [](PointerSmoother& s) {
                          s.setTarget({500, 500}, nan);
                          return s.step(0.01, 0.01, 0.55);
                      }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PointerSmootherNonFinite, BadFrameLeavesTheVelocityAsItWas) {
    for (double dt : {nan, inf, -inf}) {
        PointerSmoother s;
        s.setTarget({300, 300}, 0);
        // With smoothing 0 the velocity reaches the target in a single step, which gives an exact
        // value to compare with after the bad frame.
        s.step(0, 1.0 / 60, 0);
        EXPECT_EQ(s.step(0.01, dt, 0.55), Vec2::zero);
        EXPECT_EQ(s.velocity(), (Vec2{300, 300}));
    }
}

TEST(PointerSmootherNonFinite, TargetWithATimeThatIsNotANumberCountsAsStale) {
    PointerSmoother s;
    s.setTarget({500, 0}, nan);
    // With smoothing 0 a usable target would take effect in this very step, as the good one does
    // below, so no movement means the target was ignored.
    EXPECT_EQ(s.step(0, 1.0 / 120, 0), Vec2::zero);
    s.setTarget({500, 0}, 0.01); // a good target afterwards is used at once
    s.step(0.01, 1.0 / 120, 0);
    EXPECT_EQ(s.velocity(), (Vec2{500, 0}));
}

struct DwellAbuse {
    friend void PrintTo(const DwellAbuse& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Vec2 position;
    double time;
};

class DwellNonFinite : public testing::TestWithParam<DwellAbuse> {};

TEST_P(DwellNonFinite, BadUpdatesNeitherAnchorNorArmNorDelay) {
    const DwellAbuse& bad = GetParam();
    DwellDetector d;
    // As the very first update: must not become the anchor.
    EXPECT_EQ(d.update(bad.position, bad.time), DwellDetector::Update{});
    d.update({0, 0}, 0);
    EXPECT_EQ(d.update(bad.position, bad.time), DwellDetector::Update{});
    EXPECT_EQ(d.anchorID(), 0);
    // Moving 40 away from the first anchor, which has ID 0, makes a new one with ID 1 and starts
    // the dwell at time 1.
    d.update({40, 0}, 1);
    ASSERT_EQ(d.anchorID(), 1);
    // While armed: no progress, no fire, no re-arm, and the dwell completes on time.
    EXPECT_EQ(d.update(bad.position, bad.time), DwellDetector::Update{});
    EXPECT_EQ(d.anchorID(), 1);
    // The default dwell is 0.8 s from time 1, so 1.4 is half way and 1.8 completes it. Had a bad
    // update restarted the clock, both values would be off. The position 41 is close enough to
    // leave the anchor at 40.
    EXPECT_NEAR(d.update({41, 0}, 1.4).progress.value_or(-1), 0.5, 1e-9);
    EXPECT_EQ(d.update(bad.position, bad.time), DwellDetector::Update{});
    EXPECT_EQ(d.update({41, 0}, 1.8), (DwellDetector::Update{1.0, true}));
    EXPECT_EQ(d.anchorPosition(), (Vec2{40, 0}));
}

// The last entry pairs its bad time with a position far from the anchor: using the position in
// spite of the time would move the anchor and fail the ID checks.
INSTANTIATE_TEST_SUITE_P(Table, DwellNonFinite,
                         testing::Values(DwellAbuse{"nanX", {nan, 0}, 1.2},
                                         DwellAbuse{"infY", {40, inf}, 1.2},
                                         DwellAbuse{"nanTime", {40, 0}, nan},
                                         DwellAbuse{"infTime", {40, 0}, inf},
                                         DwellAbuse{"minusInfTime", {500, 500}, -inf}),
                         [](const auto& c) { return std::string(c.param.name); });

// Splices a bad sample into a clean stream right after sample `at`.
std::vector<MotionSample> withBadSample(std::vector<MotionSample> clean, std::size_t at,
                                        MotionSample bad) {
    // A finite time is moved to 0.005 s after its neighbour, which keeps the stream in order at 50
    // Hz. A time that is not finite is the fault being tested and stays.
    if (std::isfinite(bad.timestamp))
        bad.timestamp = clean[at].timestamp + 0.005;
    clean.insert(clean.begin() + static_cast<std::ptrdiff_t>(at) + 1, bad);
    return clean;
}

class GestureNonFinite : public testing::TestWithParam<BadSample> {};

TEST_P(GestureNonFinite, NodAfterABadSampleIsDetectedAsUsual) {
    HeadMotionFixture fx(50);
    fx.rest(1.0).nod(8, 0.16).rest(1.0);
    const auto clean = runDetector(fx.samples());
    ASSERT_EQ(clean.size(), 1u);
    // Sample 20 is at rest, 30 samples before the nod begins. The inserted sample shifts the later
    // indices by one, so the runs are compared by event time, not by index.
    const auto found = runDetector(withBadSample(fx.samples(), 20, GetParam().sample));
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, HeadGesture::nod);
    EXPECT_EQ(found[0].event.time, clean[0].event.time);
    EXPECT_DOUBLE_EQ(found[0].event.magnitude, 8);
}

TEST_P(GestureNonFinite, BadSampleMidNodBreaksItLikeAGap) {
    HeadMotionFixture fx(50);
    fx.rest(1.0).nod(8, 0.16).rest(1.0);
    // 50 rest samples, then 8 for the nod: sample 53 is the bottom of the dip.
    const auto found = runDetector(withBadSample(fx.samples(), 53, GetParam().sample));
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
}

TEST_P(GestureNonFinite, TiltStateSurvivesABadSample) {
    HeadMotionFixture fx(50);
    fx.rest(0.5).tilt(25, 1.0).tilt(0, 0.5);
    const HeadGestureSet tilts{HeadGesture::tiltLeft, HeadGesture::tiltRight};
    const auto clean = runDetector(fx.samples(), tilts);
    ASSERT_EQ(clean.size(), 1u);
    // Bad samples first (no baseline yet) and in the middle of the hold.
    auto spoiled = withBadSample(fx.samples(), 30, GetParam().sample);
    spoiled.insert(spoiled.begin(), GetParam().sample);
    GestureDetector d;
    // Unlike a nod, a tilt must outlast the break: the whole event has to equal the clean one,
    // with no second event when the stream resumes.
    const auto found = runDetector(d, spoiled, tilts);
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event, clean[0].event);
    EXPECT_TRUE(std::isfinite(d.relativeRoll(0)));
}

INSTANTIATE_TEST_SUITE_P(Table, GestureNonFinite, testing::ValuesIn(badSamples), badName);

TEST(CursorHistoryNonFinite, TimeThatIsNotANumberGivesTheOldestPosition) {
    CursorHistory h(3);
    h.append({1, 1}, 1);
    h.append({2, 2}, 2);
    // NaN has no place in the order of times, so the oldest entry is the defined answer. The
    // infinities do have one and give the newest and the oldest.
    EXPECT_EQ(h.position(nan), (Vec2{1, 1}));
    EXPECT_EQ(h.position(inf), (Vec2{2, 2}));
    EXPECT_EQ(h.position(-inf), (Vec2{1, 1}));
}

} // namespace
} // namespace hovrin
