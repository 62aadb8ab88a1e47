// Pausing and resuming tracking, the mode switch, start-up and the controller going away.

#include "ControllerRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin::test {
namespace {

// The start time is read from the rig's own headphone clock and set 0.01 s ahead, so the samples
// follow on from where the rig stands instead of lying in its past.
std::vector<MotionSample> turning(const ControllerRig& rig) {
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).turn(-10, 4, 0.6);
    return fx.samples();
}

TEST(Tracking, TurningItOnWhileOnOnlyBringsTheServicesBack) {
    // Two controllers see the same head motion; one is told to turn tracking on halfway.
    ControllerRig plain;
    // Both rigs use the same defaults, and told also gets the samples that were timed by plain's
    // clock. The comparison at the end relies on the two starting out alike.
    ControllerRig told;
    const auto samples = turning(plain);
    // Integer division leaves an odd sample in the second half: 31 samples split into 15 and 16.
    // Both rigs get the same split, so the cut itself cannot make their paths differ.
    const std::size_t half = samples.size() / 2;
    const std::vector<MotionSample> before(samples.begin(),
                                           samples.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<MotionSample> after(samples.begin() + static_cast<std::ptrdiff_t>(half),
                                          samples.end());
    plain.play(before);
    told.play(before);

    // Motion was stopped behind the controller's back; the service update starts it again.
    told.motion->stopDeviceMotionUpdates();
    // The counts are taken after start-up and the stop above, so the checks below measure what
    // this one setTracking call adds.
    const int starts = told.motion->startCalls();
    const std::size_t toasts = told.overlays->toasts.size();
    const std::size_t usage = told.usage.size();
    const std::size_t logged = told.log->count("Tracking on");
    // The announcement is requested with the second argument; passing false would make the missing
    // toast prove nothing.
    told->setTracking(true, true);
    EXPECT_EQ(told.motion->startCalls(), starts + 1);
    EXPECT_EQ(told.overlays->toasts.size(), toasts) << "no announcement";
    EXPECT_EQ(told.usage.size(), usage) << "no usage event";
    EXPECT_EQ(told.log->count("Tracking on"), logged) << "nothing logged";

    plain.play(after);
    told.play(after);
    plain.runFrames(0.3);
    told.runFrames(0.3);
    // Nothing was reset: the pointer took exactly the same path.
    ASSERT_GT(plain.mouseEventsFrom(0).size(), 20u);
    // The check for more than 20 events comes first because two empty lists would also compare
    // equal.
    EXPECT_EQ(told.mouseEventsFrom(0), plain.mouseEventsFrom(0));
}

TEST(Tracking, EachRealChangeIsRecordedLoggedAndAnnounced) {
    // Without start() tracking is still off, so the first call below is a real change and leaves
    // its own record.
    ControllerRig rig(RigOptions{.start = false});
    rig->setTracking(true, true);
    rig->setTracking(false, true);
    // Off while already off is no change: three calls give two usage events, one log line for each
    // state and two toasts.
    rig->setTracking(false, true);
    ASSERT_EQ(rig.usage.size(), 2u);
    EXPECT_EQ(rig.usage[0].event, "pointing_toggled");
    EXPECT_EQ(rig.usage[0].properties, (UsageProperties{{"state", "on"}}));
    EXPECT_EQ(rig.usage[1].properties, (UsageProperties{{"state", "off"}}));
    EXPECT_EQ(rig.log->count("Tracking on"), 1u);
    EXPECT_EQ(rig.log->count("Tracking off"), 1u);
    EXPECT_EQ(rig.overlays->toastTexts(),
              (std::vector<std::string>{"Head tracking on", "Head tracking paused"}));
}

TEST(Tracking, PausingReleasesTheButtonHidesTheRingAndStopsTheFrames) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.actions.set(Trigger::stemSingle, PointerAction::toggleDrag);
    ControllerRig rig(RigOptions{.settings = settings});
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    ASSERT_TRUE(rig->isDragging());
    const int hides = rig.overlays->hides;

    rig->setTracking(false, false);
    EXPECT_FALSE(rig->isDragging());
    // No head motion was played, so the pointer is still at 700, 400 and the release must land
    // there. Its last field stays empty, whereas the click of a gesture sets it to 1.
    EXPECT_EQ(rig.mouseEventsFrom(0).back(),
              (MouseEvent{MouseEventType::leftUp, {700, 400}, MouseButton::left, std::nullopt}));
    EXPECT_EQ(rig.overlays->hides, hides + 1);
    EXPECT_FALSE(rig.loop.frameTimerRuns());
}

TEST(Tracking, WithoutAccessibilityTurningOnAsksAndChangesNothing) {
    ControllerRig rig(RigOptions{.trusted = false});
    // start() has already asked for motion even without Accessibility, so the count is compared
    // with this value and not with zero.
    const int starts = rig.motion->startCalls();
    rig->setTracking(true, true);
    EXPECT_FALSE(rig->trackingEnabled());
    EXPECT_FALSE(rig.loop.frameTimerRuns());
    EXPECT_EQ(rig.motion->startCalls(), starts);
    EXPECT_EQ(rig.trust->promptCount(), 1);
    EXPECT_EQ(rig.overlays->toastTexts(),
              std::vector<std::string>{"Allow Accessibility to control the pointer"});

    // Granted meanwhile: the next attempt reads the trust afresh.
    rig.trust->setTrusted(true);
    rig->setTracking(true, false);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_TRUE(rig->accessibilityTrusted());
}

TEST(Tracking, AGestureRightAfterResumingNeverRewindsIntoThePreviousSession) {
    ControllerRig rig;
    rig.runFrames(0.5); // the history fills with 700, 400
    rig->setTracking(false, false);
    // While paused the user moves the mouse elsewhere.
    const Vec2 elsewhere{200, 700};
    rig.input->setPointerLocation(elsewhere);
    // The pause has to be longer than the nod reaches back. Counted from the first frame, the
    // pause runs from 0.5 to 1.5, the nod comes at 1.6 and began at 1.2, well inside it.
    rig.loop.advance(1.0);
    rig->setTracking(true, false);
    rig.runFrames(0.1);

    // A nod that began before tracking resumed: its rewind point lies in the pause.
    const std::size_t first = rig.input->events().size();
    rig->handleTrigger(Trigger::nod, rig.loop.now() - 0.4);
    const auto mouse = rig.mouseEventsFrom(first);
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].point, elsewhere);
    EXPECT_EQ(mouse[1].type, MouseEventType::leftDown);
    EXPECT_EQ(mouse[1].point, elsewhere);
}

TEST(Tracking, ResumedWithoutAFrameYetAGestureClicksWhereThePointerIs) {
    ControllerRig rig;
    rig.runFrames(0.5);
    rig->setTracking(false, false);
    rig.input->setPointerLocation(Vec2{200, 700});
    rig->setTracking(true, false);
    const std::size_t first = rig.input->events().size();
    rig->handleTrigger(Trigger::nod, rig.loop.now() - 0.4);
    // No frame has run since resuming, so there is no newer position to go back to. The whole list
    // is compared, so a pointer move ahead of the click would fail the test as well.
    const std::vector<MouseEvent> expected{
        {MouseEventType::leftDown, {200, 700}, MouseButton::left, 1},
        {MouseEventType::leftUp, {200, 700}, MouseButton::left, 1}};
    EXPECT_EQ(rig.mouseEventsFrom(first), expected);
}

TEST(Mode, SwitchingToTheSameModeDoesNothingAtAll) {
    ControllerRig rig;
    int changes = 0;
    QObject::connect(&rig.controller(), &AppController::modeChanged, &rig.controller(),
                     [&changes] { ++changes; });
    const int hides = rig.overlays->hides;
    // A new controller starts in pointer mode, so this asks for the mode it already has.
    rig->setMode(TrackingMode::pointer);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rig.overlays->hides, hides);
    EXPECT_TRUE(rig.overlays->toasts.empty());

    rig->setMode(TrackingMode::scroll);
    rig->setMode(TrackingMode::pointer);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rig.overlays->toastTexts(),
              (std::vector<std::string>{"Scroll mode, move your head to scroll", "Pointer mode"}));
}

TEST(Lifecycle, StartingTwiceWiresEverythingOnce) {
    ControllerRig rig(RigOptions{.start = false});
    rig->start();
    rig->start();
    // If the second start() were not ignored, it would show in these checks: a repeated starting
    // line, another usage event or a change in the four shortcuts.
    EXPECT_EQ(rig.hotKeys->active().size(), 4u);
    EXPECT_EQ(rig.log->count("Hovrin starting (accessibility: true, motion: allowed, "
                             "onboarded: true)"),
              1u);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_EQ(rig.usage.size(), 1u);
}

TEST(Lifecycle, WithoutAccessibilityStartLeavesTrackingOffAndAsksNothing) {
    ControllerRig rig(RigOptions{.trusted = false});
    EXPECT_FALSE(rig->trackingEnabled());
    EXPECT_EQ(rig.trust->promptCount(), 0);
    // Motion is authorised, so it was asked for and runs for a head gesture that may resume.
    EXPECT_TRUE(rig.motion->isDeviceMotionActive());
}

TEST(Lifecycle, AControllerGoingAwayNeverLeavesTheButtonDown) {
    auto rig = std::make_unique<ControllerRig>();
    // The argument is a key code, not an id: code 2 is the shortcut that starts a drag, whose id
    // is 4, while id 2 toggles scroll mode.
    rig->pressHotKey(2);
    ASSERT_TRUE(rig->controller().isDragging());
    // The input port goes with the controller, so it is read as the drag ends.
    std::vector<MouseEvent> last;
    // unique_ptr::reset clears its pointer before it deletes the object. The slot runs during that
    // deletion, when rig is already null, so it needs the plain pointer.
    const ControllerRig* raw = rig.get();
    QObject::connect(&rig->controller(), &AppController::isDraggingChanged, &rig->controller(),
                     [&last, raw] { last = raw->mouseEventsFrom(0); });
    rig.reset();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().type, MouseEventType::leftUp);
}

} // namespace
} // namespace hovrin::test

namespace hovrin::test {
namespace {

TEST(SessionLimits, AreToldOnceAsTheLastToastWhenTrackingFirstStarts) {
    struct Case {
        const char* name;
        std::string limits;
        bool showHUD;
        std::vector<std::string> expected;
    };
    const std::string limits = "Only some windows respond here";
    const Case cases[] = {
        {"limited",
         limits,
         true,
         {limits, "Head tracking paused", "Head tracking on", "Head tracking paused",
          "Head tracking on"}},
        {"nothingMissing",
         "",
         true,
         {"Head tracking paused", "Head tracking on", "Head tracking paused", "Head tracking on"}},
        // Toasts are off: nothing shows, and nothing is kept back for later.
        {"toastsOff", limits, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        settings.showHUD = c.showHUD;
        // start() turns tracking on by itself, unannounced.
        ControllerRig rig(RigOptions{.settings = settings, .sessionLimits = c.limits});
        ASSERT_TRUE(rig->trackingEnabled());
        // The second round shows that the limits are not told again: the limited case expects 1
        // toast from start() and 2 for each round, 5 in total.
        for (int i = 0; i < 2; ++i) {
            rig->setTracking(false, true);
            rig->setTracking(true, true);
        }
        EXPECT_EQ(rig.overlays->toastTexts(), c.expected);
    }
}

TEST(SessionLimits, FollowTheAnnouncementOfTheFirstStart) {
    // With start() left out, the first start of tracking is an announced one, which is what puts a
    // toast ahead of the limits.
    ControllerRig rig(RigOptions{.start = false, .sessionLimits = "Only some windows respond"});
    rig->setTracking(true, true);
    EXPECT_EQ(rig.overlays->toastTexts(),
              (std::vector<std::string>{"Head tracking on", "Only some windows respond"}));
}

} // namespace
} // namespace hovrin::test
