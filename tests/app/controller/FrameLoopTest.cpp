// The frame loop: its timer, the time step, the smallest step posted, following the user's own
// mouse moves and keeping the pointer on the displays.

#include "ControllerRig.h"
#include "Motion.h"
#include "app/Platform/Diagnostics.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <variant>

namespace hovrin::test {
namespace {

// Where the next stem press clicks: the controller's idea of the pointer.
Vec2 clickPoint(ControllerRig& rig) {
    const std::size_t first = rig.input->events().size();
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    const auto mouse = rig.mouseEventsFrom(first);
    if (mouse.empty() || mouse.front().type != MouseEventType::leftDown) {
        ADD_FAILURE() << "the stem press did not click";
        return {};
    }
    return mouse.front().point;
}

TEST(FrameTimer, RunsAtOneHundredTwentyPreciseFramesExactlyWhileTracking) {
    ControllerRig rig(RigOptions{.start = false});
    EXPECT_FALSE(rig.loop.frameTimerRuns());
    rig->setTracking(true, false);
    ASSERT_TRUE(rig.loop.frameTimerRuns()) << "no precise repeating timer";
    EXPECT_DOUBLE_EQ(rig.loop.frameInterval(), 1.0 / 120);
    rig->setTracking(false, false);
    EXPECT_FALSE(rig.loop.frameTimerRuns());
}

TEST(FrameTimer, FiresOnTheRealManualLoop) {
    // The same controller on a plain manual loop: one second of tracking is 120 frames, each
    // of which updates the ring (hidden here: no samples stream).
    ManualMainLoop loop;
    AppServices services;
    auto overlays = std::make_unique<RecordingOverlays>();
    RecordingOverlays* ring = overlays.get();
    services.input = std::make_unique<RecordingInputEvents>();
    services.displays = std::make_unique<ScriptedDisplays>(loop);
    services.motion = std::make_unique<SimulatedHeadphoneMotionManager>(loop);
    services.hotKeys = std::make_unique<SimulatedHotKeyEventManager>(loop);
    services.accessibility = std::make_unique<SimulatedAccessibilityTrust>(true);
    services.probe = std::make_unique<ScriptedProbe>();
    services.overlays = std::move(overlays);
    auto sink = std::make_shared<CapturingLogSink>();
    const auto previous = Diagnostics::setSink(sink);
    {
        AppController controller(loop, std::move(services));
        controller.setTracking(true, false);
        EXPECT_EQ(loop.lastPrecision(), TimerPrecision::precise);
        loop.advance(1.0);
        EXPECT_EQ(ring->rings.size(), 120u);
        controller.setTracking(false, false);
        loop.advance(1.0);
        EXPECT_EQ(ring->rings.size(), 120u);
    }
    Diagnostics::setSink(previous);
}

struct StepCase {
    const char* name;
    double gap; // since the previous frame; negative: the clock went back
    double expectedDt;
};

// Test names and failure messages show the case by its name.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameStep : public testing::TestWithParam<StepCase> {};

TEST_P(FrameStep, IsTheTimeSinceThePreviousFrameClampedToFiftyMilliseconds) {
    const StepCase c = GetParam();
    ControllerRig rig;
    rig->setTracking(true, false);
    rig.frame(); // adopts the pointer at 700, 400

    if (c.gap >= 0) {
        rig.loop.advance(c.gap);
    } else {
        rig.loop.turnClockBack(-c.gap);
    }
    const RatePair pair = RatePair::make(headphoneNow(rig), -40, 0);
    pair.deliver(rig);
    const std::size_t first = rig.input->events().size();
    rig.frame();

    const AppSettings settings;
    const Vec2 d = firstStep(pair.velocity(settings.pointer), rig.loop.now(), c.expectedDt,
                             settings.pointer.smoothing);
    const auto mouse = rig.mouseEventsFrom(first);
    if (c.expectedDt == 0) {
        EXPECT_TRUE(mouse.empty());
        return;
    }
    ASSERT_GT(d.length(), 1.0) << "the fixture should move the pointer visibly";
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(mouse[0].type, MouseEventType::moved);
    EXPECT_NEAR(mouse[0].point.x, 700 + d.x, 1e-9);
    EXPECT_NEAR(mouse[0].point.y, 400 + d.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Gaps, FrameStep,
                         testing::Values(StepCase{"stall", 0.2, 0.05}, StepCase{"slow", 0.03, 0.03},
                                         StepCase{"regular", 1.0 / 120, 1.0 / 120},
                                         StepCase{"clockBack", -0.1, 0}),
                         CaseName{});

TEST(FrameStep, AfterTheClockWentBackTheNextFrameCountsFromTheEarlierTime) {
    ControllerRig rig;
    rig->setTracking(true, false);
    rig.frame();
    rig.loop.turnClockBack(0.5);
    rig.frame();
    rig.loop.advance(0.02);
    const RatePair pair = RatePair::make(headphoneNow(rig), -40, 0);
    pair.deliver(rig);
    const std::size_t first = rig.input->events().size();
    rig.frame();

    const AppSettings settings;
    const Vec2 d = firstStep(pair.velocity(settings.pointer), rig.loop.now(), 0.02,
                             settings.pointer.smoothing);
    const auto mouse = rig.mouseEventsFrom(first);
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_NEAR(mouse[0].point.x, 700 + d.x, 1e-9);
}

struct ThresholdCase {
    const char* name;
    double yawRate;
    bool posts;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallestStep : public testing::TestWithParam<ThresholdCase> {};

TEST_P(SmallestStep, OnlyStepsLongerThanAHundredthOfAPointArePosted) {
    const ThresholdCase c = GetParam();
    ControllerRig rig;
    rig->setTracking(true, false);
    rig.frame();
    rig.loop.advance(1.0 / 120);
    const RatePair pair = RatePair::make(headphoneNow(rig), c.yawRate, 0);
    pair.deliver(rig);
    const std::size_t first = rig.input->events().size();
    rig.frame();

    const AppSettings settings;
    const Vec2 d = firstStep(pair.velocity(settings.pointer), rig.loop.now(), 1.0 / 120,
                             settings.pointer.smoothing);
    ASSERT_EQ(d.length() > AppController::minimumStep, c.posts) << "fixture: step " << d.length();
    EXPECT_EQ(rig.mouseEventsFrom(first).size(), c.posts ? 1u : 0u);
    // Either way the pointer is still where the controller thinks it is.
    EXPECT_EQ(clickPoint(rig), c.posts ? (Vec2{700 + d.x, 400 + d.y}) : (Vec2{700, 400}));
}

INSTANTIATE_TEST_SUITE_P(Rates, SmallestStep,
                         testing::Values(ThresholdCase{"justAboveDeadZone", -3.1, false},
                                         ThresholdCase{"slowTurn", -3.4, true}),
                         CaseName{});

struct AdoptionCase {
    const char* name;
    double distance;
    bool adopted;
};

// Test names and failure messages show the case by its name.
void PrintTo(const AdoptionCase& c, std::ostream* os) {
    *os << c.name;
}

class MouseAdoption : public testing::TestWithParam<AdoptionCase> {};

TEST_P(MouseAdoption, ThePointerIsFollowedOnlyBeyondSixPointsFromWhereItWasPut) {
    const AdoptionCase c = GetParam();
    ControllerRig rig;
    rig->setTracking(true, false);
    rig.frame(); // adopts 700, 400; nothing moves, so the last step is 0
    rig.frame();
    const Vec2 moved{700 + c.distance, 400};
    rig.input->setPointerLocation(moved);
    rig.frame();
    EXPECT_EQ(clickPoint(rig), c.adopted ? moved : (Vec2{700, 400}));
}

INSTANTIATE_TEST_SUITE_P(Distances, MouseAdoption,
                         testing::Values(AdoptionCase{"six", 6.0, false},
                                         AdoptionCase{"sixAndAHundredth", 6.01, true}),
                         CaseName{});

// After a head turn to the right that has come to rest: the last three posted points lie on a
// horizontal line, newest rightmost.
struct RestingAfterTurn {
    ControllerRig rig;
    std::vector<Vec2> lastThree;

    RestingAfterTurn() {
        rig->setTracking(true, false);
        HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
        fx.pose(0, 0, 0).turn(-4, 0, 0.3);
        rig.play(fx.samples());
        // Samples stop; the smoother coasts to a stop and the last frames post nothing.
        rig.runFrames(0.6);
        std::vector<Vec2> moves;
        for (const MouseEvent& m : rig.mouseEventsFrom(0)) {
            moves.push_back(m.point);
        }
        if (moves.size() >= 3) {
            lastThree.assign(moves.end() - 3, moves.end());
        }
    }
};

TEST(MouseAdoption, AnyOfTheLastThreePostedPointsCounts) {
    RestingAfterTurn setup;
    ASSERT_EQ(setup.lastThree.size(), 3u);
    const Vec2 oldest = setup.lastThree[0];
    const Vec2 newest = setup.lastThree[2];
    ASSERT_LT(oldest.x, newest.x);
    ASSERT_GT(newest.x - oldest.x, 0.02) << "the fixture should spread the points";
    ASSERT_EQ(oldest.y, newest.y);

    // 5.99 behind the oldest: more than 6 from the newest, yet one of the three is near.
    const Vec2 behind{oldest.x - 5.99, oldest.y};
    ASSERT_GT(behind.distance(newest), 6.0);
    setup.rig.input->setPointerLocation(behind);
    setup.rig.frame();
    EXPECT_EQ(clickPoint(setup.rig), newest);
}

TEST(MouseAdoption, FarFromAllThreeThePointerIsAdoptedAndTheMotionStartsAfresh) {
    RestingAfterTurn setup;
    ASSERT_EQ(setup.lastThree.size(), 3u);
    const Vec2 newest = setup.lastThree[2];
    const Vec2 ahead{newest.x + 6.01, newest.y};
    setup.rig.input->setPointerLocation(ahead);
    setup.rig.frame();
    EXPECT_EQ(clickPoint(setup.rig), ahead);
}

TEST(Clamping, APointerPushedPastTheEdgeStopsOnItsDisplayAndIsStoredThere) {
    ControllerRig rig(RigOptions{.pointer = {1430, 400}});
    rig->setTracking(true, false);
    rig.frame();
    rig.loop.advance(1.0 / 120);
    RatePair::make(headphoneNow(rig), -300, 0).deliver(rig);
    const std::size_t first = rig.input->events().size();
    rig.frame();
    const auto mouse = rig.mouseEventsFrom(first);
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(mouse[0].point, (Vec2{1439, 400}));
    EXPECT_EQ(clickPoint(rig), (Vec2{1439, 400}));
}

} // namespace
} // namespace hovrin::test
