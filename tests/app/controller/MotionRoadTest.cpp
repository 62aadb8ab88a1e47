// The motion service's three callbacks: samples, connection changes and errors.

#include "ControllerRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace hovrin::test {
namespace {

// At 50 Hz, half a second of rest is about 25 samples, so a controller that signalled or logged
// for each sample would fail here. Only the change from not streaming to streaming counts.
TEST(MotionRoad, TheFirstSampleStartsStreamingAndIsLoggedOnce) {
    ControllerRig rig;
    int changes = 0;
    QObject::connect(&rig.controller(), &AppController::motionStreamingChanged, &rig.controller(),
                     [&changes] { ++changes; });
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).rest(0.5);
    rig.play(fx.samples());
    EXPECT_TRUE(rig->motionStreaming());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rig.log->count("Motion samples arriving"), 1u);
}

TEST(MotionRoad, TheLiveReadoutComesTenTimesASecondWhetherOrNotTracking) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true; // a shake may resume, so motion runs while paused
    ControllerRig rig(RigOptions{.settings = settings});
    rig->setTracking(false, false);
    // Without running motion no sample would reach the controller, and the counts below would say
    // nothing about the readouts.
    ASSERT_TRUE(rig.motion->isDeviceMotionActive());
    int readouts = 0;
    QObject::connect(&rig.controller(), &AppController::liveChanged, &rig.controller(),
                     [&readouts] { ++readouts; });

    HeadMotionFixture fx(100, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(10, -5, 3).turn(-4, 2, 2.0);
    rig.play(fx.samples());
    // 2 s at 100 Hz: one readout per tenth of a second at most.
    EXPECT_GE(readouts, 19);
    // Two seconds hold twenty tenths. The lower bound leaves room for one missing at the ends,
    // since a first sample alone has no rate and gives no readout.
    EXPECT_LE(readouts, 20);

    const LiveReadout live = rig->live();
    EXPECT_TRUE(live.hasData);
    // Degrees, and the rates of the steady turn.
    EXPECT_NEAR(live.yaw, 6.0, 0.5);
    // The pose plus the turn gives yaw 10 - 4 = 6 and pitch -5 + 2 = -3. The last readout may be a
    // little older than the last sample, hence half a degree of tolerance; the rates stay
    // constant, -4 / 2 s and 2 / 2 s, and can be compared tightly.
    EXPECT_NEAR(live.pitch, -3.0, 0.5);
    EXPECT_NEAR(live.roll, 3.0, 1e-9);
    EXPECT_NEAR(live.yawRate, -2.0, 1e-6);
    EXPECT_NEAR(live.pitchRate, 1.0, 1e-6);
    // Paused: no velocity target, so nothing moves.
    EXPECT_TRUE(rig.mouseEventsFrom(0).empty());
}

// A rate needs two samples: here yaw grows by 0.2 degrees over 0.01 s, which makes 20 degrees per
// second.
TEST(MotionRoad, TheFirstSampleGivesNoReadoutAndASecondOneDoes) {
    ControllerRig rig;
    const RatePair pair = RatePair::make(headphoneNow(rig), 20, 0);
    rig.deliver(pair.first);
    EXPECT_FALSE(rig->live().hasData);
    rig.deliver(pair.second);
    EXPECT_TRUE(rig->live().hasData);
    EXPECT_NEAR(rig->live().yawRate, 20, 1e-9);
}

TEST(MotionRoad, ANodPublishesItsDepth) {
    ControllerRig rig;
    EXPECT_FALSE(rig->lastNodDepth());
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).rest(1.0).nod(9, 0.24).rest(0.5);
    rig.play(fx.samples());
    // The depth is empty until a nod is recognised, so it must be checked before it is
    // dereferenced below.
    ASSERT_TRUE(rig->lastNodDepth());
    EXPECT_NEAR(*rig->lastNodDepth(), 9, 0.01);
    EXPECT_TRUE(rig.log->contains("Gesture nod (9.0°)"));
}

TEST(MotionRoad, ConnectingIsAlwaysAnnouncedDisconnectingOnlyWhileTracking) {
    ControllerRig rig;
    rig->setTracking(false, false);
    rig.motion->connect();
    // The connection change is handled on the loop, so pending work runs before the toasts are
    // read, and between the two changes.
    rig.loop.runPending();
    rig.motion->disconnect();
    rig.loop.runPending();
    // Comparing the whole list also proves that the disconnection added no toast while tracking
    // was off.
    EXPECT_EQ(rig.overlays->toastTexts(),
              std::vector<std::string>{"AirPods head tracking connected"});

    rig->setTracking(true, false);
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).rest(0.2);
    rig.play(fx.samples());
    ASSERT_TRUE(rig->motionStreaming());
    rig.motion->disconnect();
    rig.loop.runPending();
    EXPECT_FALSE(rig->motionStreaming());
    EXPECT_EQ(rig.overlays->toastTexts().back(), "AirPods disconnected");
}

TEST(MotionRoad, AnErrorWithMotionDeniedBecomesTheLastError) {
    ControllerRig rig;
    // The status is set before the error arrives, because it decides whether the user sees the
    // fixed advice or the error only goes to the log.
    rig.motion->setAuthorizationStatus(MotionAuthorizationStatus::denied);
    rig.motion->deliverError("Motion unavailable");
    rig.loop.runPending();
    EXPECT_EQ(rig->motionAuthorization(), MotionAuthorizationStatus::denied);
    EXPECT_EQ(rig->lastError().toStdString(),
              "Motion access is off. Turn it on for Hovrin in your desktop’s privacy settings.");
    // Denied motion is not wanted at all.
    EXPECT_FALSE(rig.motion->isDeviceMotionActive());
}

TEST(MotionRoad, AnyOtherErrorGoesToTheSystemLogVerbatim) {
    ControllerRig rig;
    // The percent sequences would be altered if the text were ever used as a format string.
    rig.motion->deliverError("sensor at 100% %s %n");
    rig.loop.runPending();
    EXPECT_TRUE(rig->lastError().isEmpty());
    const auto entries = rig.log->entries();
    const bool logged = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.category.empty() && e.message == "Hovrin: motion error sensor at 100% %s %n";
    });
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace hovrin::test
