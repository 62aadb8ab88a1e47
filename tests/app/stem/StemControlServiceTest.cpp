/*
 * Drives the stem controls with simulated platform parts and a clock that moves only when a test
 * advances it. A press enters at the command centre, whose handler answers at once and queues the
 * work on the loop; when the loop runs, the service logs the command, applies the debounce,
 * republishes the playing state and calls onPress. Tests therefore press first, then run the loop,
 * then look at the recorded triggers, log lines and update counts. The log sink is shared by the
 * whole process, so each test installs its own and puts the previous one back.
 */
#include "app/Services/StemControlService.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/RecordingNowPlayingInfoCenter.h"
#include "app/Platform/sim/SimulatedRemoteCommandCenter.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {

// Readable triggers in failure messages.
void PrintTo(Trigger trigger, std::ostream* out) {
    *out << Triggers::rawValue(trigger);
}

namespace {

using Command = RemoteCommand;

class StemControlServiceTest : public ::testing::Test {
protected:
    StemControlServiceTest() {
        // Members are initialised before this body runs, so log already exists here. setSink()
        // returns the sink it replaces, which is kept for the destructor.
        m_previousSink = Diagnostics::setSink(log);
        service.onPress = [this](Trigger trigger) { presses.push_back(trigger); };
    }
    // The destructor body runs before the members are destroyed, so the capturing sink is taken
    // out first and later tests log where they did before.
    ~StemControlServiceTest() override { Diagnostics::setSink(m_previousSink); }

    // Presses `command` at `offset` seconds from now, through the loop's own timers.
    void pressAt(double offset, Command command) {
        // The offset counts from the loop's present time, not from the start of the test. Nothing
        // is pressed until the loop is advanced that far.
        loop.after(offset, [this, command] { commands.press(command); });
    }

    // The text stops before the trigger name, so the count covers commands of whichever trigger.
    std::size_t commandLines() const { return log->count("Stem command → "); }

    ManualMainLoop loop;
    SimulatedRemoteCommandCenter commands;
    RecordingNowPlayingInfoCenter nowPlaying;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    // Built from the three members above, so it must stay declared after them: members are
    // constructed in order of declaration and destroyed in reverse.
    StemControlService service{loop, commands, nowPlaying};
    std::vector<Trigger> presses;

private:
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(StemControlServiceTest, StartRegistersTheFiveCommandsAndPublishesPlaying) {
    service.start();

    EXPECT_TRUE(service.isActive());
    EXPECT_EQ(service.targetCount(), 5u);
    // The order is part of the check: each command is enabled before its target is added, and the
    // five commands follow one fixed sequence.
    EXPECT_EQ(commands.calls(), (std::vector<std::string>{
                                    "enable togglePlayPause", "add togglePlayPause", "enable play",
                                    "add play", "enable pause", "add pause", "enable nextTrack",
                                    "add nextTrack", "enable previousTrack", "add previousTrack"}));
    // ASSERT ends the test here if nothing was published, since dereferencing an empty optional
    // below would be undefined.
    ASSERT_TRUE(nowPlaying.nowPlayingInfo().has_value());
    const NowPlayingInfo& info = *nowPlaying.nowPlayingInfo();
    EXPECT_EQ(info.title, "Hovrin");
    EXPECT_EQ(info.artist, "Head pointer active");
    EXPECT_EQ(info.playbackRate, 1.0);
    EXPECT_TRUE(info.isLiveStream);
    EXPECT_EQ(info.mediaType, NowPlayingMediaType::audio);
    EXPECT_EQ(nowPlaying.playbackState(), PlaybackState::playing);

    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Stem controls active");
    EXPECT_EQ(entries[0].level, LogLevel::notice);
    EXPECT_EQ(entries[0].category, "app");
}

TEST_F(StemControlServiceTest, StartAndStopAreIdempotent) {
    service.stop(); // before any start: nothing at all
    EXPECT_TRUE(commands.calls().empty());
    // Update counts cannot be negative, so a sum of 0 means that neither the info nor the state
    // was touched.
    EXPECT_EQ(nowPlaying.infoUpdates() + nowPlaying.stateUpdates(), 0);
    EXPECT_TRUE(log->lines().empty());

    service.start();
    const auto callsAfterStart = commands.calls();
    const int infoUpdates = nowPlaying.infoUpdates();
    service.start();
    EXPECT_EQ(commands.calls(), callsAfterStart);
    EXPECT_EQ(nowPlaying.infoUpdates(), infoUpdates);
    EXPECT_EQ(log->count("Stem controls active"), 1u);
    // A second start() that registered again would leave ten targets here, and each press would
    // then be handled twice.
    EXPECT_EQ(commands.targetCount(), 5u);

    service.stop();
    // Empties the record of the first start and stop, so that whatever is found below comes from
    // the second stop() alone.
    commands.clearCalls();
    const int stateUpdates = nowPlaying.stateUpdates();
    service.stop();
    EXPECT_TRUE(commands.calls().empty());
    EXPECT_EQ(nowPlaying.stateUpdates(), stateUpdates);
    EXPECT_EQ(log->count("Stem controls released"), 1u);
}

TEST_F(StemControlServiceTest, StopRemovesEveryTargetInOrderAndReportsStopped) {
    service.start();
    // Drops the ten enable and add entries of start(), leaving just the removals to compare.
    commands.clearCalls();
    service.stop();

    EXPECT_FALSE(service.isActive());
    EXPECT_EQ(service.targetCount(), 0u);
    EXPECT_EQ(commands.targetCount(), 0u);
    // Each removal names a target the centre really holds: none is "(unknown)".
    EXPECT_EQ(commands.calls(),
              (std::vector<std::string>{"remove togglePlayPause", "remove play", "remove pause",
                                        "remove nextTrack", "remove previousTrack"}));
    EXPECT_FALSE(nowPlaying.nowPlayingInfo().has_value());
    EXPECT_EQ(nowPlaying.playbackState(), PlaybackState::stopped);
    EXPECT_EQ(log->lines().back(), "Stem controls released");
}

struct Press {
    double at; // seconds after the first press
    Command command;
};

// One row of the table below: the presses to make and the triggers that must reach onPress, in
// order. Rows without a dropped press have equally long lists.
struct DebounceCase {
    const char* name;
    std::vector<Press> presses;
    std::vector<Trigger> expected;
};

// The window counts from the last accepted single press, not from the last press, and only
// single presses are ever dropped.
TEST_F(StemControlServiceTest, PressesMapToTriggersWithTheSinglePressDebounce) {
    const Trigger single = Trigger::stemSingle;
    const Trigger twice = Trigger::stemDouble;
    const Trigger thrice = Trigger::stemTriple;
    const Command toggle = Command::togglePlayPause;
    // The 0.29 s and 0.31 s rows place the end of the window between those values without resting
    // on an exact comparison of doubles. With toggles at 0, 0.2 and 0.4, the first is accepted,
    // the second is dropped at 0.2 s, and the third passes because it is 0.4 s from the first,
    // though only 0.2 s from the second. Play, pause and toggle share one window, while next and
    // previous neither obey nor restart it.
    const std::vector<DebounceCase> cases{
        {"one toggle", {{0, toggle}}, {single}},
        {"play", {{0, Command::play}}, {single}},
        {"pause", {{0, Command::pause}}, {single}},
        {"next track", {{0, Command::nextTrack}}, {twice}},
        {"previous track", {{0, Command::previousTrack}}, {thrice}},
        {"two toggles 0.2 s apart", {{0, toggle}, {0.2, toggle}}, {single}},
        {"two toggles 0.29 s apart", {{0, toggle}, {0.29, toggle}}, {single}},
        {"two toggles 0.31 s apart", {{0, toggle}, {0.31, toggle}}, {single, single}},
        {"play then pause 0.1 s apart", {{0, Command::play}, {0.1, Command::pause}}, {single}},
        {"pause then play 0.35 s apart",
         {{0, Command::pause}, {0.35, Command::play}},
         {single, single}},
        {"next right after a toggle", {{0, toggle}, {0.01, Command::nextTrack}}, {single, twice}},
        {"previous right after a toggle",
         {{0, toggle}, {0.01, Command::previousTrack}},
         {single, thrice}},
        {"two nexts 0.05 s apart",
         {{0, Command::nextTrack}, {0.05, Command::nextTrack}},
         {twice, twice}},
        {"toggles at 0, 0.2, 0.4: the third counts from the first",
         {{0, toggle}, {0.2, toggle}, {0.4, toggle}},
         {single, single}},
        {"toggles at 0, 0.2, 0.25", {{0, toggle}, {0.2, toggle}, {0.25, toggle}}, {single}},
        {"a next does not restart the window",
         {{0, toggle}, {0.1, Command::nextTrack}, {0.2, toggle}},
         {single, twice}},
        {"a toggle after a next, outside the window",
         {{0, toggle}, {0.1, Command::nextTrack}, {0.35, toggle}},
         {single, twice, single}},
        {"four toggles 0.31 s apart",
         {{0, toggle}, {0.31, toggle}, {0.62, toggle}, {0.93, toggle}},
         {single, single, single, single}},
        {"a fourth toggle after two dropped ones",
         {{0, toggle}, {0.1, toggle}, {0.2, toggle}, {0.35, toggle}},
         {single, single}},
    };

    // Started once for the whole table, so the time of the last accepted press carries over from
    // row to row. That is why each row has to end with a long enough gap.
    service.start();
    for (const DebounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        presses.clear();
        log->clear();
        for (const Press& press : c.presses) {
            pressAt(press.at, press.command);
        }
        // Run the case, then leave more than the window so the next case starts fresh.
        loop.advance(c.presses.back().at + 1.0);
        EXPECT_EQ(presses, c.expected);
        // Every command event is logged, also the dropped ones.
        EXPECT_EQ(commandLines(), c.presses.size());
    }
}

TEST_F(StemControlServiceTest, EachCommandIsLoggedWithItsTrigger) {
    service.start();
    // Removes the line written by start(), because the comparison below covers the complete log.
    log->clear();
    pressAt(0, Command::togglePlayPause);
    pressAt(0.1, Command::togglePlayPause); // dropped, still logged
    pressAt(0.2, Command::nextTrack);
    pressAt(0.3, Command::previousTrack);
    loop.advance(0.5);
    EXPECT_EQ(log->lines(),
              (std::vector<std::string>{"Stem command → stemSingle", "Stem command → stemSingle",
                                        "Stem command → stemDouble", "Stem command → stemTriple"}));
    for (const auto& entry : log->entries()) {
        EXPECT_EQ(entry.level, LogLevel::notice);
    }
}

TEST_F(StemControlServiceTest, AnAcceptedPressRepublishesBeforeTheControllerHearsOfIt) {
    service.start();
    // No update count can be -1, so this value surviving to the checks would show that the
    // callback never ran.
    int infoSeenByController = -1;
    int stateSeenByController = -1;
    // Replaces the fixture's callback with one that reads the counts at the moment it is called.
    // Finding them already raised by one proves that publishing came first; reading them after
    // runPending() could not tell the order.
    service.onPress = [&](Trigger) {
        infoSeenByController = nowPlaying.infoUpdates();
        stateSeenByController = nowPlaying.stateUpdates();
    };
    // Something else changed the state in between; the press puts it back.
    nowPlaying.setPlaybackState(PlaybackState::paused);
    // Read after the state was set to paused, so that the test's own update is not mistaken for
    // one made by the press.
    const int infoBefore = nowPlaying.infoUpdates();
    const int stateBefore = nowPlaying.stateUpdates();

    commands.press(Command::togglePlayPause);
    loop.runPending();
    EXPECT_EQ(infoSeenByController, infoBefore + 1);
    EXPECT_EQ(stateSeenByController, stateBefore + 1);
    EXPECT_EQ(nowPlaying.playbackState(), PlaybackState::playing);

    // A dropped press publishes nothing.
    commands.press(Command::togglePlayPause);
    // The clock has not been advanced since the accepted press, so this one falls inside the
    // window.
    loop.runPending();
    EXPECT_EQ(nowPlaying.infoUpdates(), infoBefore + 1);
    EXPECT_EQ(nowPlaying.stateUpdates(), stateBefore + 1);
}

TEST_F(StemControlServiceTest, PressesReachTheServiceOnlyThroughTheLoop) {
    service.start();
    std::vector<RemoteCommandResult> results;
    std::thread remote([&] { results = commands.press(Command::nextTrack); });
    // Joining before results is read makes the other thread's write visible here and avoids a data
    // race.
    remote.join();
    // The handler answered at once on the other thread...
    EXPECT_EQ(results, std::vector<RemoteCommandResult>{RemoteCommandResult::success});
    // ...and left the work to the main loop.
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(commandLines(), 0u);
    loop.runPending();
    EXPECT_EQ(presses, std::vector<Trigger>{Trigger::stemDouble});
}

TEST_F(StemControlServiceTest, PressesAfterStopAreIgnored) {
    service.start();
    // Pressed before stop, handled after: the controls were released in between.
    commands.press(Command::togglePlayPause);
    // The press is already waiting in the loop, so removing the targets cannot hold it back. The
    // queued work itself has to find the controls inactive and do nothing.
    service.stop();
    loop.runPending();
    // Pressed after stop: nobody holds the command any more.
    EXPECT_TRUE(commands.press(Command::nextTrack).empty());
    loop.advance(1.0);

    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(commandLines(), 0u);
    EXPECT_EQ(nowPlaying.playbackState(), PlaybackState::stopped);
    EXPECT_FALSE(nowPlaying.nowPlayingInfo().has_value());
}

TEST_F(StemControlServiceTest, RestartWorksAndTheDebounceSurvivesIt) {
    service.start();
    pressAt(0, Command::togglePlayPause);
    loop.advance(0.1);
    service.stop();
    service.start();
    EXPECT_EQ(commands.targetCount(), 5u);
    pressAt(0.1, Command::togglePlayPause);  // 0.2 s after the last accepted one
    pressAt(0.25, Command::togglePlayPause); // 0.35 s after it
    loop.advance(0.5);
    EXPECT_EQ(presses, (std::vector<Trigger>{Trigger::stemSingle, Trigger::stemSingle}));
    EXPECT_EQ(log->count("Stem controls active"), 2u);
}

TEST_F(StemControlServiceTest, WithoutACallbackAPressStillRepublishes) {
    // Clears the callback set by the fixture, so the service has to check for an empty one before
    // calling it.
    service.onPress = nullptr;
    service.start();
    // start() has already published the info. Wiping it means that the match at the end can come
    // only from the press.
    nowPlaying.setNowPlayingInfo(std::nullopt);
    commands.press(Command::togglePlayPause);
    loop.runPending();
    EXPECT_EQ(nowPlaying.nowPlayingInfo(), StemControlService::nowPlayingInfo());
}

// Uses no fixture, because there the service lives as long as the test. Here the inner block ends
// its life while the loop and the command centre live on.
TEST(StemControlServiceLifetime, APressArrivingAfterTheServiceIsGoneIsDropped) {
    ManualMainLoop loop;
    SimulatedRemoteCommandCenter commands;
    RecordingNowPlayingInfoCenter nowPlaying;
    auto log = std::make_shared<CapturingLogSink>();
    const auto previous = Diagnostics::setSink(log);
    int calls = 0;
    {
        StemControlService service(loop, commands, nowPlaying);
        service.onPress = [&](Trigger) { ++calls; };
        service.start();
        commands.press(Command::togglePlayPause); // queued while the service exists
    }
    // Its handlers were left registered; they still answer and queue work that finds no one.
    EXPECT_EQ(commands.press(Command::nextTrack).size(), 1u);
    loop.advance(1.0);
    // Two pieces of work ran without a service: the toggle queued before its end and the next
    // track pressed after it. Neither may reach the callback or the log.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log->count("Stem command"), 0u);
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    // An ASSERT before it could return early and leave this test's sink installed.
    Diagnostics::setSink(previous);
}

} // namespace
} // namespace hovrin
