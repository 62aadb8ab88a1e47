/*
 * Checks how resting the pointer turns into a dwell: the pointer must first leave the radius
 * around its anchor, which arms a new spot, and then stay there for the set duration to fire once.
 * Most rules are written as tables of timed positions, replayed in order on one detector and
 * compared with the expected progress, firing and anchor count. Separate tests cover what the
 * table can't express: the recorded spot, reset, and settings changed in the middle of a dwell.
 */
#include "core/DwellDetector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace hovrin {

// Stands outside the unnamed namespace because gtest finds it by argument-dependent lookup, which
// searches hovrin, the namespace around DwellDetector.
void PrintTo(const DwellDetector::Update& u, std::ostream* os) {
    *os << "{progress " << (u.progress ? std::to_string(*u.progress) : "nil") << ", fired "
        << u.fired << "}";
}

namespace {

using Update = DwellDetector::Update;
// Expected whenever there is nothing to show: before arming, early in a dwell while progress is
// below 0.2, and after the spot has fired.
const Update none{};
const Update fired{1.0, true};

DwellSettings dwell(double duration, double radius = 16) {
    DwellSettings s;
    s.duration = duration;
    s.radius = radius;
    return s;
}

// One update and the state expected right after it. anchorID counts the armed spots, so it stays 0
// at the first position and grows by one each time the pointer leaves the radius.
struct Step {
    Vec2 position;
    double time;
    Update expected;
    int anchorID;
};

struct DwellCase {
    friend void PrintTo(const DwellCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    DwellSettings settings;
    std::vector<Step> steps;
};

class DwellSequence : public testing::TestWithParam<DwellCase> {};

// The steps share one detector, so a row depends on those before it. Progress is the time since
// arming divided by the duration: armed at 0 with 0.8 s, an update at 0.4 gives 0.5. It is capped
// at 1, so an update as late as 2 s gives 1 and not 2.5.
TEST_P(DwellSequence, UpdatesFollowTheTable) {
    const DwellCase& c = GetParam();
    DwellDetector d(c.settings);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const Update u = d.update(s.position, s.time);
        EXPECT_EQ(u.fired, s.expected.fired) << "step " << i;
        // Must stop the test on a mismatch: the comparison below reads the expected progress,
        // which is undefined when that optional is empty.
        ASSERT_EQ(u.progress.has_value(), s.expected.progress.has_value()) << "step " << i;
        if (u.progress) {
            EXPECT_NEAR(*u.progress, *s.expected.progress, 1e-9) << "step " << i;
        }
        EXPECT_EQ(d.anchorID(), s.anchorID) << "step " << i;
    }
}

// Radius 16, duration 0.8. The pointer arrives at (100, 100) at time -1 and moves at time 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DwellSequence,
    testing::Values(DwellCase{"restingAtTheStartNeverFires",
                              dwell(0.8),
                              {{{100, 100}, -1, none, 0},
                               {{100, 100}, 0, none, 0},
                               {{105, 98}, 1, none, 0},
                               {{100, 100}, 10, none, 0}}},
                    DwellCase{"moveOfExactlyTheRadiusDoesNotArm",
                              dwell(0.8),
                              {{{100, 100}, -1, none, 0},
                               {{116, 100}, 0, none, 0},
                               {{116, 100}, 1, none, 0},
                               {{116, 100}, 5, none, 0}}},
                    DwellCase{"armsThenReportsProgressAndFiresOnce",
                              dwell(0.8),
                              {{{100, 100}, -1, none, 0},
                               {{116.01, 100}, 0, none, 1},
                               {{116.01, 100}, 0.1, none, 1},
                               {{116.01, 100}, 0.15, none, 1},         // 0.1875: below 0.2
                               {{120, 105}, 0.17, {0.2125, false}, 1}, // drift inside the radius
                               {{110, 95}, 0.4, {0.5, false}, 1},
                               {{116.01, 100}, 0.79, {0.9875, false}, 1},
                               {{116.01, 100}, 0.8, fired, 1},
                               {{116.01, 100}, 0.81, none, 1},
                               {{116.01, 100}, 9, none, 1}}},
                    DwellCase{"lateUpdateFiresWithFullProgress",
                              dwell(0.8),
                              {{{0, 0}, -1, none, 0},
                               {{0, 30}, 0, none, 1},
                               {{0, 30}, 0.5, {0.625, false}, 1},
                               {{0, 30}, 2, fired, 1}}},
                    DwellCase{"movingAgainReArmsAndRestartsTheTime",
                              dwell(0.8),
                              {{{0, 0}, -1, none, 0},
                               {{30, 0}, 0, none, 1},
                               {{30, 0}, 0.7, {0.875, false}, 1},
                               {{60, 0}, 0.75, none, 2}, // never fires on the way
                               {{60, 0}, 0.95, {0.25, false}, 2},
                               {{60, 0}, 1.6, fired, 2},
                               {{90, 0}, 2, none, 3},
                               {{90, 0}, 2.9, fired, 3}}},
                    DwellCase{"slowCreepIsMeasuredFromTheAnchor",
                              dwell(0.8),
                              {{{0, 0}, -1, none, 0},
                               {{20, 0}, 0, none, 1},
                               {{28, 0}, 0.1, none, 1},
                               {{36, 0}, 0.2, {0.25, false}, 1}, // 16 from the anchor: still inside
                               {{36.5, 0}, 0.3, none, 2},        // 16.5 from it: a new spot
                               {{36.5, 0}, 1.1, fired, 2}}},
                    DwellCase{"zeroDurationArmsButNeverFires",
                              dwell(0),
                              {{{0, 0}, -1, none, 0},
                               {{40, 0}, 0, none, 1},
                               {{40, 0}, 0.5, none, 1},
                               {{40, 0}, 100, none, 1},
                               {{80, 0}, 101, none, 2}}},
                    DwellCase{"negativeDurationArmsButNeverFires",
                              dwell(-1),
                              {{{0, 0}, -1, none, 0},
                               {{40, 0}, 0, none, 1},
                               {{40, 0}, 0.5, none, 1},
                               {{40, 0}, 100, none, 1}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(DwellDetector, ArmingRecordsTheSpot) {
    DwellDetector d(dwell(0.8));
    EXPECT_FALSE(d.anchorPosition());
    d.update({0, 0}, 0);
    EXPECT_FALSE(d.anchorPosition()); // the first spot is not an armed one
    d.update({0, 40}, 1);
    EXPECT_EQ(d.anchorPosition(), (Vec2{0, 40}));
    d.update({3, 45}, 1.1);
    EXPECT_EQ(d.anchorPosition(), (Vec2{0, 40}));
}

TEST(DwellDetector, ResetForgetsTheAnchorButKeepsTheCount) {
    DwellDetector d(dwell(0.8));
    d.update({0, 0}, 0);
    d.update({50, 0}, 1);
    ASSERT_EQ(d.anchorID(), 1);
    d.reset();
    EXPECT_EQ(d.anchorID(), 1);
    // The last armed spot stays readable after a reset, though distances are no longer measured
    // from it.
    EXPECT_EQ(d.anchorPosition(), (Vec2{50, 0}));
    // Far from the old spot: anchors again without arming, so staying never fires.
    EXPECT_EQ(d.update({500, 500}, 1.1), none);
    // Without the reset, this jump of several hundred points would have armed a second spot.
    EXPECT_EQ(d.anchorID(), 1);
    // Runs well past the 0.8 s duration, so a spot wrongly armed by the first update after the
    // reset would show progress or fire here.
    for (double t = 1.2; t < 4; t += 0.1)
        ASSERT_EQ(d.update({500, 500}, t), none) << "t " << t;
    // Moving on from there arms as usual.
    EXPECT_EQ(d.update({560, 500}, 4), none);
    EXPECT_EQ(d.anchorID(), 2);
    // Armed at 4, so 0.9 s have passed and the dwell is complete.
    EXPECT_EQ(d.update({560, 500}, 4.9), fired);
}

TEST(DwellDetector, SettingsChangedWhileArmedKeepTheAnchorAndTime) {
    DwellDetector d(dwell(0.8));
    d.update({0, 0}, -1);
    d.update({40, 0}, 0);
    // 0.3 s of 0.8 s is 0.375. The fallback of -1 makes an absent progress fail the check instead
    // of reading an empty optional.
    const Update before = d.update({40, 0}, 0.3);
    EXPECT_FALSE(before.fired);
    EXPECT_NEAR(before.progress.value_or(-1), 0.375, 1e-9);
    // The time keeps counting from the arming at 0. Had the change restarted it, the next update
    // would be at the beginning of a dwell and not fire.
    d.settings = dwell(0.4, 16);
    EXPECT_EQ(d.update({40, 0}, 0.4), fired); // 0.4 s since arming: the new duration

    // Second half: a smaller radius is applied to the old anchor at the next update. The pointer
    // at 48 was inside 16 points of the anchor at 40 but is outside 5, so it arms a new spot
    // although it hasn't moved.
    DwellDetector r(dwell(0.8));
    r.update({0, 0}, 0);
    r.update({40, 0}, 1);
    r.update({48, 0}, 1.2);
    r.settings = dwell(0.8, 5); // 8 points from the anchor is now outside
    EXPECT_EQ(r.update({48, 0}, 1.3), none);
    EXPECT_EQ(r.anchorID(), 2);
    EXPECT_EQ(r.anchorPosition(), (Vec2{48, 0}));
}

} // namespace
} // namespace hovrin
