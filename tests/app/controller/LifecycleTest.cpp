// Start-up, permissions, the service rules, the housekeeping with its sample time-out and motion
// watchdog, nod calibration, the settings store, the window decisions, sleep and shutdown.

#include "LifecycleRig.h"

#include <gtest/gtest.h>
#include <ostream>
#include <variant>
#include <vector>

namespace hovrin::test {
namespace {

using Status = MotionAuthorizationStatus;

// Counts over the whole run, so an expected 1 also rules out a second release. Events of the other
// kinds in the variant, such as scrolling, are passed over by get_if.
std::size_t mouseUps(const DesktopInput& input) {
    std::size_t ups = 0;
    for (const auto& event : input.events()) {
        if (const auto* mouse = std::get_if<MouseEvent>(&event)) {
            ups += mouse->type == MouseEventType::leftUp ? 1 : 0;
        }
    }
    return ups;
}

// Starts from the current settings and not from fresh defaults, so that the one binding is the
// whole difference and the onboarding flag survives.
AppSettings dragOnStemSingle(const AppSettings& base) {
    AppSettings settings = base;
    settings.actions.set(Trigger::stemSingle, PointerAction::toggleDrag);
    return settings;
}

TEST(StartUp, AGrantedUserTracksSilentlyWithEverythingRegisteredOnce) {
    LifecycleRig rig;
    const std::size_t keys = rig.hotKeys->active().size();
    EXPECT_EQ(keys, 4u);
    // The rig has already started the controller, so this is a second start. It must add no hot
    // keys, start the updater no second time and log no second starting line.
    rig->start();
    EXPECT_EQ(rig.hotKeys->active().size(), keys);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_TRUE(rig.overlays->toasts.empty()) << "the automatic start is silent";
    EXPECT_TRUE(rig.motion->isDeviceMotionActive());
    EXPECT_EQ(rig.updates->starts, 1);
    EXPECT_EQ(rig.log->count("Hovrin starting"), 1u);
    EXPECT_TRUE(rig.logged("Hovrin starting (accessibility: true, motion: allowed, onboarded: "
                           "true) on Test Machine · Test CPU (x86_64) · Test OS 1, Linux 6.1.0"));
    EXPECT_FALSE(rig->needsSetup());
    // Two seconds go well past the 0.8 s after which an incomplete setup would open the tour.
    rig.seconds(2);
    EXPECT_TRUE(rig.opened.empty()) << "setup is complete: no tour";
}

TEST(StartUp, IncompleteSetupOpensTheTourAfterPointEightSecondsUnlessItIsVisible) {
    // Only the motion permission and the onboarding are missing here; Accessibility is granted by
    // default in the options.
    LifecycleRig rig({.motion = Status::notDetermined, .onboarded = false});
    EXPECT_TRUE(rig->trackingEnabled()) << "Accessibility alone starts tracking";
    EXPECT_TRUE(rig.overlays->toasts.empty());
    // 0.7 s lies before the 0.8 s delay and the further 0.2 s brings the total to 0.9 s, just past
    // it. The two checks enclose the delay from both sides.
    rig.seconds(0.7);
    EXPECT_TRUE(rig.opened.empty());
    rig.seconds(0.2);
    EXPECT_EQ(rig.opened, std::vector<std::string>{"tour"});
    EXPECT_EQ(rig.windows->raised, std::vector<std::string>{AppController::tourWindowTitle});
    EXPECT_EQ(rig->tourStep(), 0) << "a user who never finished onboarding starts at the beginning";

    // Left unstarted so that the tour window can be put on the screen first. The start then finds
    // it visible and opens nothing.
    LifecycleRig visible({.motion = Status::notDetermined, .onboarded = false, .start = false});
    visible.windows->shown = {{AppController::tourWindowTitle, true}};
    visible->start();
    visible.seconds(1);
    EXPECT_TRUE(visible.opened.empty());
}

TEST(StartUp, AnOnboardedUserMissingAPermissionIsSentToThePermissionsStep) {
    // Step 0 is stored on purpose: the step of 1 read below can then only come from the start,
    // which also writes it back to the preferences.
    LifecycleRig rig({.motion = Status::denied, .tourStep = 0});
    EXPECT_EQ(rig->tourStep(), 1);
    EXPECT_EQ(rig.preferences->integer(AppController::tourStepKey), 1);
    rig.seconds(0.9);
    EXPECT_EQ(rig.opened, std::vector<std::string>{"tour"});
    EXPECT_FALSE(rig.motion->isDeviceMotionActive()) << "denied motion stays off";
}

TEST(StartUp, AnInstalledUpdateIsAnnouncedOnceAndItsNoteRemoved) {
    LifecycleRig rig({.justUpdatedTo = "1.4.2"});
    // The note is gone right after the start, before the toast appears, so a run that ends early
    // does not leave it to be announced again.
    EXPECT_FALSE(rig.preferences->value(AppController::justUpdatedToKey).has_value());
    EXPECT_TRUE(rig.logged("Updated to 1.4.2"));
    // No toast at 1.4 s and one at 1.6 s: the announcement is delayed, and the two readings
    // enclose the moment it appears.
    rig.seconds(1.4);
    EXPECT_TRUE(rig.overlays->toasts.empty());
    rig.seconds(0.2);
    ASSERT_EQ(rig.overlays->toastTexts(), std::vector<std::string>{"Updated to Hovrin 1.4.2"});
    EXPECT_EQ(rig.overlays->toasts[0].symbol, "checkmark.circle.fill");
}

TEST(StartUp, TheUpdaterAnnouncesOnlyWithSetupCompleteAndAnOpener) {
    LifecycleRig rig;
    ASSERT_TRUE(rig.updates->callbacks.announce);
    // The return value tells the updater whether the announcement was shown. True comes with an
    // opened "update" window, false with an empty opener or an incomplete setup.
    EXPECT_TRUE(rig.updates->callbacks.announce());
    EXPECT_EQ(rig.opened, std::vector<std::string>{"update"});
    rig->setWindowOpener({});
    EXPECT_FALSE(rig.updates->callbacks.announce());

    // The updater has no settings of its own: a change made through its callback shows up in the
    // controller and in the callback that reads them back.
    rig.updates->callbacks.updateSettings([](AppSettings& s) { s.showHUD = false; });
    EXPECT_FALSE(rig->settings().showHUD);
    EXPECT_FALSE(rig.updates->callbacks.settings().showHUD);

    // This user is onboarded but has not answered the motion question, and that alone counts as
    // incomplete setup.
    LifecycleRig incomplete({.motion = Status::notDetermined});
    EXPECT_FALSE(incomplete.updates->callbacks.announce());
}

TEST(Permissions, LosingAccessibilityPausesAndTheFirstGrantStartsTrackingOnce) {
    LifecycleRig rig({.trusted = false});
    EXPECT_FALSE(rig->trackingEnabled());
    rig.trust->setTrusted(true);
    // One second is one housekeeping tick, which is enough for the changed permission to be
    // noticed.
    rig.seconds(1);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_TRUE(rig.logged("Accessibility granted; tracking on"));

    rig.trust->setTrusted(false);
    rig.seconds(1);
    EXPECT_FALSE(rig->trackingEnabled());
    EXPECT_EQ(rig.overlays->toastTexts().back(), "Head tracking paused");

    rig.trust->setTrusted(true);
    // Three ticks, where a single one was enough for the first grant. Tracking that stays off is
    // therefore a decision and not a matter of waiting too briefly.
    rig.seconds(3);
    EXPECT_FALSE(rig->trackingEnabled()) << "tracking starts by itself only once per launch";
    EXPECT_EQ(rig.log->count("Accessibility granted; tracking on"), 1u);
}

TEST(Permissions, AGrantBeforeOnboardingBringsTheTourForward) {
    LifecycleRig rig({.trusted = false, .motion = Status::notDetermined, .onboarded = false});
    // Lets the tour that opens 0.8 s after the start come and go from the record, so that the
    // entries below come from the grants alone.
    rig.seconds(1);
    rig.opened.clear();
    rig.motion->setAuthorizationStatus(Status::authorized);
    rig.seconds(1);
    EXPECT_EQ(rig.opened, std::vector<std::string>{"tour"});
    // The second grant brings the tour forward again, which makes two entries since the record was
    // cleared.
    rig.trust->setTrusted(true);
    rig.seconds(1);
    EXPECT_EQ(rig.opened.size(), 2u);

    LifecycleRig onboarded({.trusted = false});
    // An onboarded user without Accessibility is sent to the tour at the start too, so the record
    // is cleared here as well before the grant is tested.
    onboarded.seconds(1);
    onboarded.opened.clear();
    onboarded.trust->setTrusted(true);
    onboarded.seconds(1);
    EXPECT_TRUE(onboarded.opened.empty()) << "a grant shows an onboarded user no tour";
}

TEST(Permissions, RequestsOpenTheSettingsPaneAndStartMotion) {
    LifecycleRig rig({.trusted = false, .motion = Status::notDetermined});
    EXPECT_FALSE(rig.motion->isDeviceMotionActive());
    rig->requestAccessibility();
    EXPECT_EQ(rig.trust->promptCount(), 1);
    EXPECT_EQ(rig.systemSettings->opened, std::vector<SettingsPane>{SettingsPane::accessibility});
    // With the status still undetermined nothing had started the stream; the request starts it
    // without waiting for an answer.
    rig->requestMotionAccess();
    EXPECT_TRUE(rig.motion->isDeviceMotionActive()) << "the start makes the system ask";
    // The user's refusal arrives while the stream runs. Within the next second the controller must
    // take over the new status and stop the stream.
    rig.motion->setAuthorizationStatus(Status::denied);
    rig.loop.advance(1.0);
    rig.loop.runPending();
    EXPECT_EQ(rig->motionAuthorization(), Status::denied);
    EXPECT_FALSE(rig.motion->isDeviceMotionActive()) << "denied motion is stopped";
    rig->openSoundSettings();
    EXPECT_EQ(rig.systemSettings->opened.back(), SettingsPane::sound);
}

// One row of the service table. The eight fields after the name set the situation up; the four
// want fields say which of motion, stem controls, audio keep-alive and frame timer must then run.
// PrintTo is a friend so that GoogleTest finds it by the argument's type and shows the row's name.
struct ServiceCase {
    friend void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool trusted;
    bool onboarded;
    bool pause;
    Status motion;
    bool stemControls;
    bool keepAudio;
    // Whether a stem press or a shake is bound to toggling the tracking. While tracking is paused,
    // these bindings decide which services have to keep listening.
    bool stemToggles;
    bool shakeToggles;
    bool wantMotion;
    bool wantStem;
    bool wantKeepAlive;
    bool wantFrames;
};

class ServiceRules : public testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceRules, KeepEachServiceInItsWantedState) {
    const ServiceCase& c = GetParam();
    LifecycleRig rig({.trusted = c.trusted, .motion = c.motion, .onboarded = c.onboarded});
    AppSettings settings = rig->settings();
    // The row's switches and bindings go in together through one setSettings() call, and the pause
    // comes last, so the services are judged with the final settings in place.
    settings.stemControlsEnabled = c.stemControls;
    settings.keepAudioRouteActive = c.keepAudio;
    settings.actions.set(Trigger::stemTriple,
                         c.stemToggles ? PointerAction::toggleTracking : PointerAction::none);
    settings.actions.set(Trigger::shake,
                         c.shakeToggles ? PointerAction::toggleTracking : PointerAction::none);
    rig->setSettings(settings);
    if (c.pause) {
        rig->setTracking(false, false);
    }
    EXPECT_EQ(rig.motion->isDeviceMotionActive(), c.wantMotion);
    // Stem controls have no switch to read in the backend; registered remote command targets are
    // the sign that they are on.
    EXPECT_EQ(rig.remote->targetCount() > 0, c.wantStem);
    EXPECT_EQ(rig.audioEngine->isRunning(), c.wantKeepAlive);
    EXPECT_EQ(rig.loop.frameTimerRuns(), c.wantFrames);
    // The diagnostics must tell the same story as the backends, not merely what the settings ask
    // for.
    EXPECT_EQ(rig->diagnostics().stemControls, c.wantStem);
    EXPECT_EQ(rig->diagnostics().audioKeepAlive, c.wantKeepAlive);
}

constexpr Status allowed = Status::authorized;
// The rows follow a pattern. The frame timer runs when the app is trusted and not paused, even
// with motion denied. The keep-alive runs when it is switched on and motion or the stem controls
// need it: motionRestricted has the setting on but neither service, so it stays off. A pause keeps
// just the service that can resume tracking, so pausedStemResumes drops motion and keeps the stem.
// In the tour motion stays on although no shake is bound.
INSTANTIATE_TEST_SUITE_P(Table, ServiceRules,
                         testing::Values(
                             //            name              trust  onb    pause  motion  stem keep
                             //            stemT  shakeT  M      S      K      F
                             ServiceCase{"tracking", true, true, false, allowed, true, true, false,
                                         true, true, true, true, true},
                             ServiceCase{"stemOff", true, true, false, allowed, false, true, false,
                                         true, true, false, true, true},
                             ServiceCase{"keepAliveOff", true, true, false, allowed, true, false,
                                         false, true, true, true, false, true},
                             ServiceCase{"motionDenied", true, true, false, Status::denied, true,
                                         true, false, true, false, true, true, true},
                             ServiceCase{"motionRestricted", true, true, false, Status::restricted,
                                         false, true, false, true, false, false, false, true},
                             ServiceCase{"pausedShakeResumes", true, true, true, allowed, true,
                                         true, false, true, true, false, true, false},
                             ServiceCase{"pausedNothingResumes", true, true, true, allowed, true,
                                         true, false, false, false, false, false, false},
                             ServiceCase{"pausedStemResumes", true, true, true, allowed, true, true,
                                         true, false, false, true, true, false},
                             ServiceCase{"pausedStemResumesButOff", true, true, true, allowed,
                                         false, true, true, false, false, false, false, false},
                             ServiceCase{"pausedInTheTour", true, false, true, allowed, true, true,
                                         true, false, true, false, true, false},
                             ServiceCase{"untrustedNotAsked", false, true, false,
                                         Status::notDetermined, true, true, false, true, false,
                                         false, false, false}),
                         CaseName{});

TEST(UpdateLatency, SamplesMayBatchOnlyWhileTheStreamJustListensForTheResumeGesture) {
    constexpr double batched = AppController::listeningUpdateLatency;
    LifecycleRig rig;
    EXPECT_EQ(rig.motion->updateLatency(), 0) << "tracking";
    rig->setTracking(false, false);
    // Checked before the latency, since the value means something only for a stream that is still
    // running.
    ASSERT_TRUE(rig.motion->isDeviceMotionActive()) << "a shake can resume tracking";
    EXPECT_EQ(rig.motion->updateLatency(), batched);

    rig->beginNodCalibration();
    // Calibration needs samples without delay even though tracking is still paused; ending it must
    // bring the batching back.
    EXPECT_EQ(rig.motion->updateLatency(), 0) << "calibrating";
    rig->endNodCalibration();
    EXPECT_EQ(rig.motion->updateLatency(), batched);

    rig.windows->shown = {{AppController::settingsWindowTitle, true}};
    rig->windowVisibilityChanged();
    // A window change is acted on with a short delay, somewhere between 0.1 s and 0.2 s, so the
    // test waits for the longer of the two.
    rig.seconds(0.2);
    EXPECT_EQ(rig.motion->updateLatency(), 0) << "a window of ours is open";
    rig.windows->shown = {};
    rig->windowVisibilityChanged();
    rig.seconds(0.2);
    EXPECT_EQ(rig.motion->updateLatency(), batched);

    rig->setTracking(true, false);
    EXPECT_EQ(rig.motion->updateLatency(), 0) << "tracking again";

    // Paused just like the first rig, but not onboarded: the stream then serves the tour and may
    // not be batched, although no window is shown here.
    LifecycleRig tour({.onboarded = false});
    tour->setTracking(false, false);
    ASSERT_TRUE(tour.motion->isDeviceMotionActive());
    EXPECT_EQ(tour.motion->updateLatency(), 0) << "the tour shows the live readout";
}

TEST(Housekeeping, DevicesEveryThirdTickAndAnnouncementsEveryFifth) {
    LifecycleRig rig;
    const double start = rig.loop.now();
    std::vector<int> refreshTicks;
    for (int tick = 1; tick <= 15; ++tick) {
        // The device gets a new name on every tick. The controller's list holds the current name
        // only if it was refreshed on this very tick: on tick 2 it still says "Headset 1", on tick
        // 4 it says "Headset 4".
        rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
            LifecycleRig::headphones("AA:00", "Headset " + std::to_string(tick), false)});
        rig.seconds(1);
        if (!rig->pairedHeadphones().empty() &&
            rig->pairedHeadphones()[0].name == "Headset " + std::to_string(tick)) {
            refreshTicks.push_back(tick);
        }
    }
    // The first tick refreshes at once and then every third one does, while the announcements wait
    // for the fifth tick.
    EXPECT_EQ(refreshTicks, (std::vector<int>{1, 4, 7, 10, 13}));
    std::vector<double> announced;
    for (double t : rig.updates->announceTimes) {
        announced.push_back(t - start);
    }
    EXPECT_EQ(announced, (std::vector<double>{5, 10, 15}));
}

TEST(Housekeeping, SilenceForOnePointFiveSecondsEndsStreamingAndTheDrag) {
    LifecycleRig rig;
    rig->setSettings(dragOnStemSingle(rig->settings()));
    rig.motion->deliverMotion({1.0, {}});
    // Streaming begins when the sample is handled, not when it is delivered, so the queue has to
    // run first.
    rig.loop.runPending();
    ASSERT_TRUE(rig->motionStreaming());
    // Starts a drag, so that a button is held down when the samples stop.
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    ASSERT_TRUE(rig->isDragging());

    rig.seconds(1);
    EXPECT_TRUE(rig->motionStreaming()) << "one second of silence is not yet a gap";
    // The silence is now two seconds long and past the limit of 1.5 s. The drag ends with the
    // stream, because the head can no longer steer it, and the button comes up once.
    rig.seconds(1);
    EXPECT_FALSE(rig->motionStreaming());
    EXPECT_FALSE(rig->isDragging());
    EXPECT_EQ(mouseUps(*rig.input), 1u);
    EXPECT_TRUE(rig.logged("Motion samples stopped arriving"));
}

// Runs the given number of seconds one by one and notes, relative to `from`, the second in which
// the log gained a restart line. The times are therefore whole ticks, and two restarts within one
// second would give a single entry.
std::vector<double> restartTimes(LifecycleRig& rig, double from, int seconds) {
    std::vector<double> times;
    std::size_t seen = 0;
    for (int i = 0; i < seconds; ++i) {
        rig.seconds(1);
        const std::size_t now = rig.log->count("restarting headphone motion");
        if (now > seen) {
            times.push_back(rig.loop.now() - from);
            seen = now;
        }
    }
    return times;
}

TEST(Watchdog, ASilentStreamIsRestartedWithADoublingDelayAndRoutingFirst) {
    LifecycleRig rig;
    rig.audio->setOutputs(
        {{"speakers", "Built-in Speakers", false}, {"pods", "AirPods Pro", true}});
    // The headphone output is there but cannot be made the default, so the route stays wrong and
    // each restart has to try it anew. That leaves a "failed" line to look for.
    rig.audio->setRefuseDefaultChange(true);
    const double start = rig.loop.now();
    // The gaps are 11, 21, 41, 61 and 61 seconds: each is the delay of 10, 20, 40, 60 and 60 plus
    // one tick. The delay doubles until it is capped at 60. A sixth restart would come at 256,
    // outside the 200 seconds.
    EXPECT_EQ(restartTimes(rig, start, 200), (std::vector<double>{11, 32, 73, 134, 195}));

    const auto lines = rig.logLines("No motion data after");
    ASSERT_EQ(lines.size(), 5u);
    const char* delays[] = {"10s", "20s", "40s", "60s", "60s"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], std::string("No motion data after ") + delays[i] +
                                "; restarting headphone motion (restart " + std::to_string(i + 1) +
                                ", motion link reported: false)");
    }
    // Each restart tries the sound route before the stream is started again.
    std::size_t from = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        // The search for the route and the start begins at this restart's own line, so that lines
        // of an earlier restart cannot satisfy the comparison.
        const std::size_t watchdog = rig.logIndex("No motion data after", from);
        const std::size_t route =
            rig.logIndex("Route sound output to AirPods Pro: failed", watchdog);
        const std::size_t restart = rig.logIndex("Starting headphone motion", watchdog);
        EXPECT_LT(route, restart) << "restart " << i + 1;
        // Steps past the line just found; otherwise the next round would find the same restart
        // again.
        from = watchdog + 1;
    }
    EXPECT_EQ(rig->diagnostics().motionRestarts, 5);
}

TEST(Watchdog, TheFirstSampleResetsTheDelay) {
    LifecycleRig rig;
    const double start = rig.loop.now();
    // Two restarts bring the next delay to 40 seconds, so a reset to ten is clearly visible
    // afterwards.
    EXPECT_EQ(restartTimes(rig, start, 33), (std::vector<double>{11, 32}));
    rig.motion->deliverMotion({1.0, {}});
    rig.loop.runPending();
    const double streamed = rig.loop.now();
    // Streaming ends 2 s later; the delay is back at ten seconds from the last restart.
    const auto later = restartTimes(rig, streamed, 30);
    ASSERT_FALSE(later.empty());
    // Counted from the restart at 32, the next one is due at 43 with the delay of ten seconds, and
    // one with twenty would follow at 64. The run ends at 63, so the newest line still names the
    // ten.
    EXPECT_TRUE(
        rig.logLines("No motion data after").back().starts_with("No motion data after 10s"));
}

TEST(Watchdog, NeverRestartsWhileMotionIsDenied) {
    LifecycleRig rig({.motion = Status::denied});
    // In 120 seconds an allowed but silent stream would have been restarted at 11, 32 and 73.
    EXPECT_TRUE(restartTimes(rig, rig.loop.now(), 120).empty());
}

TEST(Watchdog, AStreamStartedByAllowingMotionIsWatchedToo) {
    LifecycleRig rig({.trusted = false, .motion = Status::notDetermined, .onboarded = false});
    // Taken before the request, so that the 11 seconds count from the moment the stream starts, as
    // they do for a stream started at launch. Twelve seconds leave room for just that one restart.
    const double requested = rig.loop.now();
    rig->requestMotionAccess();
    rig.motion->setAuthorizationStatus(Status::authorized);
    EXPECT_EQ(restartTimes(rig, requested, 12), std::vector<double>{11});
}

TEST(Watchdog, AStreamStartedByConnectingHeadphonesIsWatchedToo) {
    LifecycleRig rig;
    AppSettings settings = rig->settings();
    // By default a shake resumes tracking and keeps the stream alive during a pause. Without that
    // binding the pause stops the stream, and the connection below has to be what starts it.
    settings.actions.set(Trigger::shake, PointerAction::none);
    rig->setSettings(settings);
    rig->setTracking(false, false);
    ASSERT_FALSE(rig.motion->isDeviceMotionActive()) << "paused with nothing to resume it";
    rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
        LifecycleRig::headphones("AA:01", "AirPods Pro", false)});
    // Fills the list of paired headphones now, without waiting for a housekeeping tick; the index
    // 0 used below relies on it.
    rig->refreshDevices(false);
    rig.bluetooth->setImmediateStatus(0);
    const double connected = rig.loop.now();
    rig->connect(rig->pairedHeadphones()[0]);
    rig.loop.runPending();
    ASSERT_TRUE(rig.motion->isDeviceMotionActive());
    EXPECT_EQ(restartTimes(rig, connected, 12), std::vector<double>{11});
}

// The depths, in degrees, that a calibration run collects, in any order, and the threshold they
// must lead to.
struct NodCase {
    friend void PrintTo(const NodCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<double> depths;
    double threshold;
};

class NodCalibration : public testing::TestWithParam<NodCase> {};

TEST_P(NodCalibration, TheMedianBecomesAHalfDegreeThreshold) {
    LifecycleRig rig;
    const double before = rig->settings().gestures.nodAmplitude;
    rig->beginNodCalibration();
    // During calibration the detector works with at most 4 degrees, so that nods too shallow for
    // the user's present threshold are still seen. The setting itself is not touched until the run
    // ends.
    EXPECT_EQ(LifecycleTestAccess::detectorNodAmplitude(rig.controller()), std::min(4.0, before));
    for (double depth : GetParam().depths) {
        // Puts the depth straight into the controller's collection, without playing a nod. That
        // collection exists only between begin and end, so the call has to stay between the two.
        LifecycleTestAccess::collectNod(rig.controller(), depth);
    }
    rig->endNodCalibration();
    // The result must reach both places: the stored setting and the detector, which would
    // otherwise go on with the lowered value.
    EXPECT_DOUBLE_EQ(rig->settings().gestures.nodAmplitude, GetParam().threshold);
    EXPECT_DOUBLE_EQ(LifecycleTestAccess::detectorNodAmplitude(rig.controller()),
                     GetParam().threshold)
        << "the cap is lifted";
}

// Sorted, 12, 16, 20 has the median 16 and gives 11.0. An even count takes the upper of the two
// middle values, so 10 and 13 give 13 and with it 9.0. Both results are near seven tenths of the
// median, in half-degree steps. The outer rows hit the limits: a median of 4 is raised to 5.0 and
// one of 30 is lowered to 14.0.
INSTANTIATE_TEST_SUITE_P(Table, NodCalibration,
                         testing::Values(NodCase{"shallowClampsToFive", {3, 9, 4}, 5.0},
                                         NodCase{"middle", {12, 20, 16}, 11.0},
                                         NodCase{"evenTakesTheUpper", {10, 13}, 9.0},
                                         NodCase{"deepClampsToFourteen", {30, 25}, 14.0}),
                         CaseName{});

TEST(NodCalibrationRun, AnEmptyRunKeepsTheThresholdAndLogsTheResult) {
    LifecycleRig rig;
    const double before = rig->settings().gestures.nodAmplitude;
    rig->beginNodCalibration();
    rig->endNodCalibration();
    EXPECT_EQ(rig->settings().gestures.nodAmplitude, before);
    // Even without a single nod the end of the run has to lift the detector's cap.
    EXPECT_EQ(LifecycleTestAccess::detectorNodAmplitude(rig.controller()), before);

    rig->beginNodCalibration();
    // A single nod is its own median, so one depth is enough for a result.
    LifecycleTestAccess::collectNod(rig.controller(), 16);
    rig->endNodCalibration();
    EXPECT_TRUE(rig.logged("Nod calibration: median 16.0° → threshold 11.0°"));
}

TEST(SettingsStore, AChangeIsSavedAndAnEqualOneWritesNothing) {
    LifecycleRig rig;
    const int writes = rig.preferences->writeCount();
    // Setting equal settings must be recognised by comparison and cause no write.
    rig->setSettings(rig->settings());
    EXPECT_EQ(rig.preferences->writeCount(), writes);
    AppSettings changed = rig->settings();
    changed.showHUD = false;
    rig->setSettings(changed);
    const auto stored = rig.preferences->string(AppController::settingsKey);
    ASSERT_TRUE(stored);
    // Decodes the saved text and compares the whole value, so a field that got lost on the way to
    // the store and back would show.
    const auto decoded = AppSettings::decode(*stored);
    ASSERT_TRUE(std::holds_alternative<AppSettings>(decoded));
    EXPECT_EQ(std::get<AppSettings>(decoded), changed);
}

TEST(SettingsStore, AnOlderDocumentIsMigratedAndSavedBackACurrentOneIsNot) {
    const std::string old = R"({"version":1,"hasCompletedOnboarding":true})";
    // Not started: the migration and the write back have to happen while the controller is
    // constructed.
    LifecycleRig migrated({.storedSettings = old, .start = false});
    EXPECT_EQ(migrated->settings().version, AppSettings::currentVersion);
    const auto saved = migrated.preferences->string(AppController::settingsKey);
    ASSERT_TRUE(saved);
    // The text must differ from the old one, and it must decode to the settings in use; together
    // these show that the migrated document was saved.
    EXPECT_NE(*saved, old);
    EXPECT_EQ(std::get<AppSettings>(AppSettings::decode(*saved)), migrated->settings());

    LifecycleRig current({.start = false});
    // The rig stores one value here, the settings document, since no other preference is given. A
    // second write would mean that a current document was saved again.
    EXPECT_EQ(current.preferences->writeCount(), 1) << "only the rig's own write";
}

// A document that does not decode gives the defaults, and a copy of it is kept under a key of
// its own, said in one line, so that the user's first change, which saves over the document,
// loses nothing.
TEST(SettingsStore, ADamagedDocumentGivesTheDefaultsAndIsKeptAside) {
    // Cut off before its closing braces, so it is not valid JSON. The readable sensitivity of 2.5
    // in it must not be rescued: the settings have to equal the defaults.
    const std::string truncated = R"({"version": 3, "pointer": {"sensitivity": 2.5)";
    // Differs from the document under test, so the key it occupies may be neither reused nor
    // overwritten.
    const nlohmann::json olderCopy = "[1, 2";
    struct Case {
        const char* name;
        nlohmann::json stored;
        nlohmann::json morePreferences;
        const char* keptUnder;
    };
    const Case cases[] = {
        {"truncatedText", truncated, nlohmann::json::object(), SettingsStore::damagedKey},
        {"textOfAnArray", "[1, 2, 3]", nlohmann::json::object(), SettingsStore::damagedKey},
        {"notText", 42, nlohmann::json::object(), SettingsStore::damagedKey},
        // Launched again before any change: the copy is there already and is not doubled.
        {"alreadyKept",
         truncated,
         {{SettingsStore::damagedKey, truncated}},
         SettingsStore::damagedKey},
        // An older damaged document keeps its place; this one takes the next key.
        {"olderCopyKept",
         truncated,
         {{SettingsStore::damagedKey, olderCopy}},
         "Hovrin.settings.v1.damaged.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifecycleRig rig({.storedSettings = c.stored, .morePreferences = c.morePreferences});
        EXPECT_EQ(rig->settings(), AppSettings{});
        // Loading leaves the damaged document where it is; only the first change replaces it.
        EXPECT_EQ(rig.preferences->value(AppController::settingsKey), c.stored);
        // The copy is the stored value itself, type included: the number 42 is kept as a number
        // and not as text.
        EXPECT_EQ(rig.preferences->value(c.keptUnder), c.stored);
        const auto lines = rig.logLines("settings document");
        // Exactly one line in every case, also when the copy was already there, and it names the
        // key that holds the copy.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(c.keptUnder), std::string::npos) << lines.front();

        AppSettings changed = rig->settings();
        changed.showHUD = false;
        // This save goes over the damaged document, so from here on the copy is the one place that
        // still has it.
        rig->setSettings(changed);
        EXPECT_EQ(rig.preferences->value(c.keptUnder), c.stored);
        for (const auto& [key, value] : c.morePreferences.items()) {
            EXPECT_EQ(rig.preferences->value(key), value) << key;
        }
    }
}

TEST(SettingsStore, AReadableDocumentKeepsNothingAside) {
    // The document itself is readable; just one field has the wrong type. That field falls back to
    // its default of true, and nothing counts as damaged.
    LifecycleRig rig({.storedSettings = R"({"version": 3, "showHUD": 0})"});
    EXPECT_TRUE(rig->settings().showHUD);
    EXPECT_FALSE(rig.preferences->value(SettingsStore::damagedKey));
    EXPECT_FALSE(rig.logged("settings document"));
}

TEST(SettingsStore, ResetKeepsOnboardingAndTheTourStepIsPersisted) {
    LifecycleRig rig;
    AppSettings changed = rig->settings();
    changed.pointer.sensitivity = 2.5;
    changed.showHUD = true;
    rig->setSettings(changed);
    rig->resetSettings();
    AppSettings expected;
    // Whether the user has finished onboarding is the one thing a reset carries over; everything
    // else must equal fresh settings.
    expected.hasCompletedOnboarding = true;
    EXPECT_EQ(rig->settings(), expected);
    EXPECT_EQ(rig.overlays->toastTexts().back(), "Settings reset");

    rig->setTourStep(3);
    EXPECT_EQ(rig.preferences->integer(AppController::tourStepKey), 3);
}

TEST(Onboarding, CompletingTurnsTrackingOnAndRecordsTheEvent) {
    LifecycleRig rig({.onboarded = false});
    // The automatic start had already turned tracking on. It is turned off here so that the check
    // below shows that completing the tour does it.
    rig->setTracking(false, false);
    // A step other than 0, so that the return to the beginning can be seen.
    rig->setTourStep(4);
    rig->completeOnboarding();
    EXPECT_TRUE(rig->settings().hasCompletedOnboarding);
    EXPECT_EQ(rig->tourStep(), 0);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_EQ(rig.overlays->toastTexts().back(), "You’re all set. Hovrin lives in the tray");
    ASSERT_FALSE(rig.usage.empty());
    EXPECT_EQ(rig.usage.back().event, "tour_completed");
    EXPECT_EQ(rig.usage.back().properties, (UsageProperties{{"source", "setup"}}));
}

TEST(UsageEvents, EachEventGoesToTheSenderTheMomentItHappens) {
    LifecycleRig rig({.start = false});
    std::vector<std::string> sent;
    // Recorded before a sender is set, so it is lost. The list at the end therefore holds one
    // launch event and not two.
    rig->usageEvents().record("app_launched", {{"source", "launch"}});
    EXPECT_TRUE(sent.empty()) << "without a sender nothing is kept for later";
    rig->usageEvents().setSender([&](const UsageEvent& event) { sent.push_back(event.name); });
    rig->usageEvents().record("app_launched", {{"source", "launch"}});
    // The start turns tracking on, and that is the source of the second event, pointing_toggled.
    rig->start();
    EXPECT_EQ(sent, (std::vector<std::string>{"app_launched", "pointing_toggled"}))
        << "the sender, not the controller, decides what an event in flight means";
}

TEST(Windows, AVisibleWindowMakesARegularApplicationAfterAFifteenthOfASecond) {
    LifecycleRig rig;
    // "Elsewhere" is visible throughout the test but is not one of the titles the controller
    // knows. It must not make the application a regular one.
    rig.windows->shown = {{AppController::settingsWindowTitle, true}, {"Elsewhere", true}};
    rig->windowVisibilityChanged();
    // After 0.1 s nothing has changed yet, after 0.2 s it has: the decision is made with a delay,
    // once the windows have settled.
    rig.seconds(0.1);
    EXPECT_FALSE(rig->regularApplication());
    rig.seconds(0.1);
    EXPECT_TRUE(rig->regularApplication());
    EXPECT_EQ(rig.windows->activations, 1);

    rig->windowVisibilityChanged();
    rig.seconds(0.2);
    EXPECT_EQ(rig.windows->activations, 1) << "an unchanged policy activates nothing";

    // Our window is hidden while the other one stays visible, so the way back also shows that the
    // other window does not count.
    rig.windows->shown = {{AppController::settingsWindowTitle, false}, {"Elsewhere", true}};
    rig->windowVisibilityChanged();
    rig.seconds(0.2);
    EXPECT_FALSE(rig->regularApplication());
}

TEST(Sleep, AHeldButtonIsReleasedBeforeSleep) {
    LifecycleRig rig;
    rig->setSettings(dragOnStemSingle(rig->settings()));
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    ASSERT_TRUE(rig->isDragging());
    rig.sleep->sleep();
    // Only the queued work is run and no time passes, so the release has to come from the sleep
    // notice itself and not from a later tick.
    rig.loop.runPending();
    EXPECT_FALSE(rig->isDragging());
    EXPECT_EQ(mouseUps(*rig.input), 1u);
}

TEST(Shutdown, ReleasesTheButtonFirstThenStopsEveryServiceOnce) {
    LifecycleRig rig;
    rig->setSettings(dragOnStemSingle(rig->settings()));
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    ASSERT_TRUE(rig->isDragging());
    // Both services must be running before the shutdown; without that, finding them stopped
    // afterwards would prove nothing.
    ASSERT_GT(rig.remote->targetCount(), 0u);
    ASSERT_TRUE(rig.audioEngine->isRunning());
    // What still runs at the moment the button comes up.
    struct Running {
        // Read inside the mouse callback, since after shutdown() returns everything has stopped
        // and the order could no longer be told.
        bool motion, hotKeys, stem, keepAlive;
    };
    std::vector<Running> atRelease;
    rig.input->onMouse = [&](const MouseEvent& event) {
        if (event.type == MouseEventType::leftUp) {
            // Four is the full set of hot keys registered at the start, so a shutdown that had
            // removed even one before the release would be noticed.
            atRelease.push_back({rig.motion->isDeviceMotionActive(),
                                 rig.hotKeys->active().size() == 4, rig.remote->targetCount() > 0,
                                 rig.audioEngine->isRunning()});
        }
    };
    rig->shutdown();
    ASSERT_EQ(atRelease.size(), 1u) << "one release, and only one";
    EXPECT_TRUE(atRelease[0].motion) << "motion stopped before the release";
    EXPECT_TRUE(atRelease[0].hotKeys) << "hot keys went before the release";
    EXPECT_TRUE(atRelease[0].stem) << "stem controls stopped before the release";
    EXPECT_TRUE(atRelease[0].keepAlive) << "the keep-alive stopped before the release";
    EXPECT_FALSE(rig->isDragging());
    EXPECT_EQ(mouseUps(*rig.input), 1u);
    EXPECT_EQ(rig.remote->targetCount(), 0u);
    EXPECT_FALSE(rig.audioEngine->isRunning());
    EXPECT_FALSE(rig.motion->isDeviceMotionActive());
    EXPECT_TRUE(rig.hotKeys->active().empty());

    const int stops = rig.motion->stopCalls();
    const std::size_t events = rig.input->events().size();
    rig->shutdown();
    // Thirty seconds are enough for housekeeping ticks and for the watchdog, whose first restart
    // comes after 11 seconds of silence. Neither may act any more, and the second shutdown may
    // neither release the button nor stop the stream again.
    rig.seconds(30);
    EXPECT_EQ(rig.input->events().size(), events);
    EXPECT_EQ(rig.motion->stopCalls(), stops);
    EXPECT_EQ(rig.motion->startCalls(), 1) << "nothing restarts a stopped stream";
}

} // namespace
} // namespace hovrin::test
