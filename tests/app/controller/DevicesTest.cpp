// The paired list, connecting and disconnecting, the sound route, the hand-off flag, the status
// line and menu-bar symbol, launch at login and the diagnostics.

#include "LifecycleRig.h"

#include <gtest/gtest.h>
#include <ostream>

namespace hovrin::test {
namespace {

using Status = MotionAuthorizationStatus;

// Replaces the fake's whole device list, so a later call with the other flag overwrites the record
// instead of adding a second one. The controller learns of it through the refresh. Passing false
// means the refresh may not ask for permission, so the helper relies on the rig starting with
// Bluetooth access that can already be read.
void pairOne(LifecycleRig& rig, bool connected) {
    rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
        LifecycleRig::headphones("AA:01", "AirPods Pro", connected)});
    rig->refreshDevices(false);
}

// Keeps empty pieces: "a\nb" gives "a" and "b", "a\n" gives "a" and an empty string, and an empty
// text gives one empty string. The result therefore has at least one element, and back() is valid
// on it.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // On the last piece end is npos, so the count is far too large and substr cuts it to what
        // is left. After a trailing newline start equals the text's length, which substr accepts
        // and answers with an empty string.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

TEST(PairedList, ChangesOnlyWhenReadableAndDifferent) {
    LifecycleRig rig;
    // Drops what the start may have logged, so the absence check and the count of one below speak
    // for these refreshes alone.
    rig.log->clear();
    rig.bluetooth->setAuthorization(BluetoothAuthorization::notDetermined);
    rig.bluetooth->setDevices(
        std::vector<BluetoothDeviceRecord>{LifecycleRig::headphones("AA:01", "AirPods Pro", true)});
    rig->refreshDevices(false);
    EXPECT_TRUE(rig->pairedHeadphones().empty()) << "no prompt without leave to ask";
    EXPECT_FALSE(rig.logged("Headphones:"));

    // With true the refresh may ask for access, and the list is already filled when the call
    // returns; the loop needs no turn here.
    rig->refreshDevices(true);
    ASSERT_EQ(rig->pairedHeadphones().size(), 1u);
    // Reads an identical list a second time. The count of one on the next line shows that the log
    // line is tied to a change and not to a refresh.
    rig->refreshDevices(true);
    EXPECT_EQ(rig.log->count("Headphones: AirPods Pro=connected"), 1u);
    const QVariantMap entry = rig->pairedHeadphoneList().at(0).toMap();
    EXPECT_EQ(entry["id"].toString(), "AA:01");
    EXPECT_EQ(entry["name"].toString(), "AirPods Pro");
    EXPECT_TRUE(entry["connected"].toBool());
    EXPECT_TRUE(entry["paired"].toBool());
    EXPECT_FALSE(entry["symbol"].toString().isEmpty());

    // Going from one device to an empty list is a difference too, and it is logged in words and
    // not as an empty line.
    rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{});
    rig->refreshDevices(true);
    EXPECT_TRUE(rig.logged("Headphones: none"));
}

TEST(Connecting, MarksTheDeviceBusyUntilTheAnswerAndReportsAFailure) {
    LifecycleRig rig;
    pairOne(rig, false);
    // A copy, taken while the device is not connected. It outlives the list being read again and
    // serves later as the expected toast symbol and as the argument of the other connect overload.
    const HeadphoneDevice device = rig->pairedHeadphones()[0];

    rig->connect(QStringLiteral("AA:01"));
    EXPECT_EQ(rig->busyDeviceID(), std::optional<std::string>("AA:01"));
    EXPECT_EQ(rig->busyDeviceIDText(), "AA:01");
    // The request stays open until the test answers it, which is what makes the busy state above
    // visible. Code 0 stands for success and 1, used further down, for failure. The loop must run
    // after the answer before the outcome is checked.
    ASSERT_TRUE(rig.bluetooth->completeNext(0));
    rig.loop.runPending();
    EXPECT_FALSE(rig->busyDeviceID());
    EXPECT_TRUE(rig->pairedHeadphones()[0].isConnected) << "the list is read again";
    EXPECT_EQ(rig.overlays->toastTexts().back(), "Connected to AirPods Pro");
    EXPECT_EQ(rig.overlays->toasts.back().symbol, device.symbol());
    EXPECT_TRUE(rig->lastError().isEmpty());

    rig->disconnect(QStringLiteral("AA:01"));
    EXPECT_EQ(rig->busyDeviceID(), std::optional<std::string>("AA:01"));
    // Counted after the request and before its answer, so a toast caused by the answer would raise
    // the number.
    const std::size_t toasts = rig.overlays->toasts.size();
    // Even a failure code leaves both the toasts and the error text untouched, unlike a failed
    // connection.
    ASSERT_TRUE(rig.bluetooth->completeNext(1));
    rig.loop.runPending();
    EXPECT_FALSE(rig->busyDeviceID());
    EXPECT_EQ(rig.overlays->toasts.size(), toasts) << "a disconnection is silent either way";
    EXPECT_TRUE(rig->lastError().isEmpty());

    // Sets the record back to not connected, so the failing attempt starts from the same state as
    // the successful one at the top.
    pairOne(rig, false);
    // Passes the device itself where the first attempt passed its id; both ways lead to a request
    // that completeNext can answer.
    rig->connect(device);
    ASSERT_TRUE(rig.bluetooth->completeNext(1));
    rig.loop.runPending();
    EXPECT_EQ(rig->lastError(),
              "Couldn't connect to AirPods Pro. Take them out of the case and try again.");

    rig->connect(QStringLiteral("not-paired"));
    EXPECT_FALSE(rig->busyDeviceID()) << "an unknown id does nothing";
}

TEST(SoundRoute, FollowsTheSettingAndSwitchesOnlyWhenNeeded) {
    LifecycleRig rig;
    pairOne(rig, true);
    rig.audio->setOutputs(
        {{"speakers", "Built-in Speakers", false}, {"pods", "AirPods Pro", true}});
    // Settings are copied out, changed and handed back as a whole; changing the copy has no effect
    // until setSettings.
    AppSettings settings = rig->settings();
    settings.routeAudioToHeadphones = false;
    rig->setSettings(settings);
    // False obeys the user's setting, which is off here, so no request reaches the audio system.
    // True on the next call overrides the setting.
    EXPECT_FALSE(rig->routeAudioToHeadphonesIfNeeded(false));
    EXPECT_TRUE(rig.audio->defaultChangeRequests().empty());

    EXPECT_TRUE(rig->routeAudioToHeadphonesIfNeeded(true));
    EXPECT_EQ(rig.audio->defaultChangeRequests(), std::vector<std::string>{"pods"});
    EXPECT_EQ(rig.overlays->toastTexts().back(), "Sound output → AirPods Pro");
    EXPECT_EQ(rig.overlays->toasts.back().symbol, "airpodspro");
    EXPECT_TRUE(rig.logged("Route sound output to AirPods Pro: ok"));

    const std::size_t toasts = rig.overlays->toasts.size();
    // The return value says whether the headphones are the output, not whether a switch took
    // place: it is true here although no new request or toast follows.
    EXPECT_TRUE(rig->routeAudioToHeadphonesIfNeeded(true)) << "already the default";
    EXPECT_EQ(rig.overlays->toasts.size(), toasts);
    EXPECT_EQ(rig.audio->defaultChangeRequests().size(), 1u);

    // With the headphone output gone even the overriding call has nothing to choose. It returns
    // false and leaves a log line.
    rig.audio->setOutputs({{"speakers", "Built-in Speakers", false}});
    EXPECT_FALSE(rig->routeAudioToHeadphonesIfNeeded(true));
    EXPECT_TRUE(rig.logged("No AirPods audio output found to route to"));
}

TEST(SoundRoute, APreferredNameWinsOverTheFirstAirPodsLikeOutput) {
    LifecycleRig rig;
    // The unconnected device stands first on purpose: taking the name from the first record would
    // look for "Beats Studio", which matches neither output.
    rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
        LifecycleRig::headphones("AA:01", "Beats Studio", false),
        LifecycleRig::headphones("AA:02", "Work Headset", true)});
    rig->refreshDevices(false);
    // "pods" comes first and has an AirPods name, so a search by that alone would pick it. The
    // exact name of the connected device has to win to reach "work".
    rig.audio->setOutputs({{"pods", "AirPods Pro", true}, {"work", "Work Headset", true}});
    // False is enough because the rig's settings have sound routing switched on unless a test
    // changes them.
    EXPECT_TRUE(rig->routeAudioToHeadphonesIfNeeded(false));
    EXPECT_EQ(rig.audio->defaultChangeRequests(), std::vector<std::string>{"work"})
        << "the connected headphone's own output";
}

TEST(AudioHandoff, ConnectedHeadphonesWithoutAnOutputAndNoMotionAskForTheSoundSettings) {
    LifecycleRig rig;
    pairOne(rig, true);
    // The flag is worked out as time passes, not at the moment of pairing, so the clock has to
    // advance before it can be read.
    rig.seconds(1);
    EXPECT_TRUE(rig->needsAudioHandoff());
    EXPECT_EQ(rig->statusText(), "Choose AirPods as this computer’s sound output");
    EXPECT_EQ(rig->menuBarSymbol(), "airpodspro");
    EXPECT_TRUE(rig.logged("Headphones connected but not available as an audio output"));

    // The output appears: the flag clears and, while tracking, the sound is routed there.
    rig.audio->setOutputs(
        {{"speakers", "Built-in Speakers", false}, {"pods", "AirPods Pro", true}});
    rig.seconds(1);
    EXPECT_FALSE(rig->needsAudioHandoff());
    // No test line asked for routing; the controller did it by itself when the output appeared,
    // and exactly once.
    EXPECT_EQ(rig.audio->defaultChangeRequests(), std::vector<std::string>{"pods"});

    // A second rig in the same starting state, differing by a single motion sample, so the sample
    // alone explains the other result.
    LifecycleRig streaming;
    pairOne(streaming, true);
    streaming.motion->deliverMotion({1.0, {}});
    // The sample has to pass through the loop before the clock advances, or the check within that
    // second would still see no motion.
    streaming.loop.runPending();
    streaming.seconds(1);
    EXPECT_FALSE(streaming->needsAudioHandoff()) << "motion arrives: no hand-off needed";
}

// One row of the status table. The flags are independent, and each is acted out by its own step in
// the test, so a row can set several at once to show which rule wins.
struct StatusCase {
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in
    // failures instead of the raw bytes of the struct.
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool trusted;
    Status motion;
    bool pause;
    // Acted out as a connected headphone with no matching sound output.
    bool handoff;
    // Acted out as one motion sample; without it the controller is still waiting for the
    // headphones.
    bool streaming;
    bool dragging;
    bool scroll;
    const char* status;
    const char* symbol;
};

class StatusLine : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, TheFirstRuleThatAppliesNamesTheState) {
    const StatusCase& c = GetParam();
    // Permissions are given when the rig is built, so the controller starts under them instead of
    // seeing them change.
    LifecycleRig rig({.trusted = c.trusted, .motion = c.motion});
    AppSettings settings = rig->settings();
    // Bound in each row, but fired in the dragging row alone. It gives that row a way to start a
    // drag through the normal trigger path.
    settings.actions.set(Trigger::stemSingle, PointerAction::toggleDrag);
    rig->setSettings(settings);
    if (c.handoff) {
        pairOne(rig, true);
        // The hand-off flag is set as time passes, so pairing alone would still read as waiting.
        rig.seconds(1);
    }
    if (c.streaming) {
        rig.motion->deliverMotion({1.0, {}});
        rig.loop.runPending();
    }
    if (c.dragging) {
        // A stem press has no head gesture behind it, hence no start time.
        rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    }
    if (c.scroll) {
        rig->setMode(TrackingMode::scroll);
    }
    // Pausing has to come last: a paused controller ignores the drag trigger, and pausing ends a
    // drag that is held. The second false keeps the change from being announced.
    if (c.pause) {
        rig->setTracking(false, false);
    }
    EXPECT_EQ(rig->statusText().toStdString(), c.status);
    EXPECT_EQ(rig->menuBarSymbol().toStdString(), c.symbol);
}

constexpr Status allowed = Status::authorized;
// Rows run from the strongest rule to the weakest. "untrusted" and "motionDenied" also lack motion
// and would otherwise read as waiting; "paused" has motion and would otherwise read as tracking.
// After the name the values are trusted, motion, pause, handoff, streaming, dragging, scroll, so
// "dragging" is true, allowed, false, false, true, true, false.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusLine,
    testing::Values(StatusCase{"untrusted", false, allowed, false, false, false, false, false,
                               "Needs Accessibility permission", "cursorarrow"},
                    StatusCase{"motionDenied", true, Status::denied, false, false, false, false,
                               false, "Motion access denied", "airpodspro"},
                    StatusCase{"paused", true, allowed, true, false, true, false, false, "Paused",
                               "cursorarrow"},
                    StatusCase{"handoff", true, allowed, false, true, false, false, false,
                               "Choose AirPods as this computer’s sound output", "airpodspro"},
                    StatusCase{"waiting", true, allowed, false, false, false, false, false,
                               "Waiting for AirPods…", "airpodspro"},
                    StatusCase{"dragging", true, allowed, false, false, true, true, false,
                               "Dragging", "cursorarrow.motionlines"},
                    StatusCase{"pointer", true, allowed, false, false, true, false, false,
                               "Tracking your head", "cursorarrow.motionlines"},
                    StatusCase{"scroll", true, allowed, false, false, true, false, true,
                               "Scrolling", "arrow.up.and.down.circle"}),
    CaseName{});

TEST(LaunchAtLogin, ShowsTheRealStateAndAnyError) {
    LifecycleRig rig;
    EXPECT_FALSE(rig->launchAtLogin());
    rig->setLaunchAtLogin(true);
    EXPECT_TRUE(rig->launchAtLogin());
    EXPECT_TRUE(rig->lastError().isEmpty());
    rig->setLaunchAtLogin(false);
    EXPECT_FALSE(rig->launchAtLogin());

    // The error stays in force until it is replaced by nullopt, so the next attempt to register
    // fails.
    rig.loginItem->setRegisterError("the autostart folder is read-only");
    rig->setLaunchAtLogin(true);
    // The value comes from the login item and not from the request: the call asked for true, yet
    // it still reads false.
    EXPECT_FALSE(rig->launchAtLogin());
    EXPECT_EQ(rig->lastError(), "Launch at login: the autostart folder is read-only");
    rig.loginItem->setRegisterError(std::nullopt);
    // A successful attempt also wipes the message that the failed one left behind.
    rig->setLaunchAtLogin(true);
    EXPECT_TRUE(rig->lastError().isEmpty());
}

TEST(DiagnosticsReport, AFreshStartReadsFourteenLinesInOrder) {
    LifecycleRig rig({.motion = Status::notDetermined});
    rig.seconds(1);
    const std::string text = rig->diagnostics().text();
    // A trailing newline would make splitLines return a fifteenth, empty element and break the
    // comparison below.
    EXPECT_EQ(text.back() == '\n', false);
    // The order is part of the contract: other tests here reach rows by index, such as 1 for the
    // motion permission, 4 for the sound output, 8 for the restarts and 9 for the samples.
    const std::vector<std::string> expected{
        "Accessibility (pointer control): allowed",
        "Motion permission: not asked yet",
        "Headphones connected: none",
        "AirPods playing for this computer: no, choose them in the desktop’s Sound settings",
        "Sound output: Built-in Speakers",
        "Headphone motion available: yes",
        "Motion link reported by AirPods: not yet",
        "Motion updates running: yes",
        "Motion stream restarts: 0",
        "Motion samples received: 0",
        "Audio keep-alive: running",
        "Stem controls: listening",
        "Head tracking: on",
        "Computer: Test Machine · Test CPU (x86_64) · Test OS 1, Linux 6.1.0",
    };
    EXPECT_EQ(splitLines(text), expected);
    EXPECT_EQ(rig->diagnosticsText().toStdString(), text);
    rig->copyDiagnostics();
    // Comparing the whole list also shows that one call copies once.
    EXPECT_EQ(rig.copied, std::vector<std::string>{text});

    const QVariantList rows = rig->diagnosticsRows();
    ASSERT_EQ(rows.size(), 14);
    // Not having been asked yet counts as not ok, the same as a missing permission.
    EXPECT_FALSE(rows[1].toMap()["ok"].toBool()) << "motion not allowed";
    EXPECT_TRUE(rows[13].toMap()["ok"].toBool());
}

TEST(DiagnosticsReport, SamplesAgeAndAMotionErrorAddToTheReport) {
    LifecycleRig rig;
    rig.motion->deliverMotion({1.0, {}});
    rig.loop.runPending();
    rig.seconds(1);
    auto rows = rig->diagnostics().rows();
    // One sample, then one second on the test clock, gives the count 1 and the age 1.0s.
    EXPECT_EQ(rows[9].value, "1 (last 1.0s ago)");
    EXPECT_TRUE(rows[9].ok);
    // The age becomes 1 + 2 = 3 seconds. The test fixes 1 as fresh and 3 as stale and leaves the
    // exact limit between them open.
    rig.seconds(2);
    rows = rig->diagnostics().rows();
    EXPECT_FALSE(rows[9].ok) << "three seconds is too old";

    // The per cent sign must come through unchanged. Text like this used as a printf format would
    // have "% g" read as a conversion.
    rig.motion->deliverError("Bluetooth link lost (100% gone)", "errno", 98);
    rig.loop.runPending();
    rig.seconds(1);
    rows = rig->diagnostics().rows();
    // The error row is added at the end, index 14, so the indexes of the fourteen fixed rows do
    // not move. The size is asserted before that index is used.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[14].label, "Last motion error");
    // The description, then the error's domain and code.
    EXPECT_EQ(rows[14].value, "Bluetooth link lost (100% gone) (errno 98)");
    EXPECT_FALSE(rows[14].ok);
    // A report line is the label, a colon with a space, and the value.
    EXPECT_EQ(splitLines(rig->diagnostics().text()).back(), "Last motion error: " + rows[14].value);
}

TEST(DiagnosticsReport, RestartsAreBadOnlyWhenNoSampleEverArrived) {
    // A snapshot builds its rows from its own fields, so these rules can be checked without a
    // controller or a clock.
    DiagnosticsSnapshot snapshot;
    snapshot.motionRestarts = 2;
    EXPECT_FALSE(snapshot.rows()[8].ok);
    // The restarts stay at 2; the single sample alone turns the row from bad to ok.
    snapshot.samplesReceived = 1;
    EXPECT_TRUE(snapshot.rows()[8].ok);
    // Untouched fields have to give readable placeholders, not empty values.
    DiagnosticsSnapshot initial;
    EXPECT_EQ(initial.rows()[1].value, "—");
    EXPECT_EQ(initial.rows()[4].value, "unknown");
    EXPECT_FALSE(initial.rows()[4].ok);
}

TEST(DiagnosticsReport, AnUnchangedReportIsNotPublishedAgain) {
    LifecycleRig rig({.motion = Status::denied});
    int changes = 0;
    // Connected after the rig is built, so signals sent during the start are not counted.
    QObject::connect(&rig.controller(), &AppController::diagnosticsChanged,
                     [&changes] { ++changes; });
    // Long enough for the report to be worked out repeatedly. With motion denied no sample
    // arrives, so no sample age counts up and the text can stay the same.
    rig.seconds(5);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace hovrin::test
