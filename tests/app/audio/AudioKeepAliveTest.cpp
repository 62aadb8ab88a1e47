/*
 * Tests the keep-alive service against a simulated audio engine, a hand-driven main loop and a log
 * sink that records lines. A test drives the service directly or changes the engine's route, then
 * runs the loop, because route notices wait there until runPending(). Results are read from three
 * sides: the service's own state, the engine's counters of starts, attempts and stops, and the
 * exact sequence of log lines. The fixture swaps the process's diagnostics sink for its own during
 * each test.
 */
#include "app/Services/AudioKeepAlive.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/SimulatedAudioEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hovrin {
namespace {

const std::string running = "Audio keep-alive running";
const std::string stopped = "Audio keep-alive stopped";
const std::string routeChanged = "Audio route changed; restarting keep-alive";

class AudioKeepAliveTest : public ::testing::Test {
protected:
    // setSink() hands back the sink it replaces; TearDown() puts that one back, so later tests do
    // not log into this fixture's sink.
    void SetUp() override { m_previousSink = Diagnostics::setSink(log); }
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    std::vector<std::string> lines() const { return log->lines(); }

    // Must be declared before the engine, which is constructed with a reference to it; members are
    // also destroyed in reverse, so the loop outlives the engine.
    ManualMainLoop loop;
    SimulatedAudioEngine engine{loop};
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();

private:
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(AudioKeepAliveTest, StopBeforeAnyStartTouchesNothingAndLogsNothing) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.stop();
    EXPECT_EQ(engine.stops(), 0);
    EXPECT_FALSE(engine.hasHandler());
    EXPECT_TRUE(lines().empty());

    // A route change before configuration cannot reach the keep-alive.
    engine.changeRoute();
    // Running the loop gives any queued notice its chance, so that the zero below means more than
    // a notice still waiting.
    loop.runPending();
    EXPECT_EQ(engine.startAttempts(), 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(AudioKeepAliveTest, StartPlaysOneSecondOfStereoSilenceAt44100Hz) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();

    EXPECT_TRUE(keepAlive.isRunning());
    EXPECT_EQ(engine.starts(), 1);
    // An ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(engine.lastBuffer().has_value());
    const AudioBuffer& buffer = *engine.lastBuffer();
    EXPECT_EQ(buffer.format.sampleRate, 44100.0);
    EXPECT_EQ(buffer.format.channels, 2u);
    EXPECT_EQ(buffer.frameLength, 44100u);
    ASSERT_EQ(buffer.channelData.size(), 2u);
    for (const auto& channel : buffer.channelData) {
        ASSERT_EQ(channel.size(), 44100u);
        for (float sample : channel) {
            // ASSERT stops at the first wrong sample; EXPECT could report up to 2 x 44100 = 88200
            // failures.
            ASSERT_EQ(sample, 0.0f);
        }
    }
    EXPECT_EQ(lines(), std::vector<std::string>{running});
    const auto entries = log->entries();
    EXPECT_EQ(entries.front().level, LogLevel::notice);
    EXPECT_EQ(entries.front().category, "app");
}

TEST_F(AudioKeepAliveTest, RepeatedStartsNeitherRestartNorLog) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();
    keepAlive.start();
    keepAlive.start();
    EXPECT_EQ(engine.starts(), 1);
    // Attempts also count starts that fail, so together with the line above this shows that the
    // later calls did not reach the engine.
    EXPECT_EQ(engine.startAttempts(), 1);
    EXPECT_EQ(lines(), std::vector<std::string>{running});
}

TEST_F(AudioKeepAliveTest, StopStopsTheEngineAndAStartAfterwardsPlaysAgain) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();
    keepAlive.stop();
    EXPECT_FALSE(keepAlive.isRunning());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.stops(), 1);

    // Once configured, every stop logs, also when nothing was playing any more.
    keepAlive.stop();
    // The second stop adds a log line but no engine stop, so the count stays at 1 while "stopped"
    // appears twice below.
    EXPECT_EQ(engine.stops(), 1);

    keepAlive.start();
    EXPECT_TRUE(keepAlive.isRunning());
    EXPECT_EQ(engine.starts(), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{running, stopped, stopped, running}));
}

TEST_F(AudioKeepAliveTest, ARouteChangeWhileWantedRestartsTheEngine) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();
    engine.changeRoute();
    // Nothing happens until the notice comes through the main loop.
    EXPECT_EQ(lines(), std::vector<std::string>{running});
    loop.runPending();

    EXPECT_TRUE(keepAlive.isRunning());
    EXPECT_TRUE(engine.isRunning());
    // One start comes from start() and one from the route change, which by default also stops the
    // simulated engine.
    EXPECT_EQ(engine.starts(), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{running, routeChanged, running}));
}

TEST_F(AudioKeepAliveTest, ARouteChangeThatLeavesTheEngineRunningOnlyLogs) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();
    engine.changeRoute(/*engineStops=*/false);
    loop.runPending();
    EXPECT_TRUE(keepAlive.isRunning());
    // The engine kept playing, so no second attempt is made, yet the notice still logs both the
    // change and "running".
    EXPECT_EQ(engine.startAttempts(), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{running, routeChanged, running}));
}

TEST_F(AudioKeepAliveTest, ARouteChangeAfterStopIsIgnored) {
    AudioKeepAlive keepAlive(engine);
    keepAlive.start();
    keepAlive.stop();
    // Drops the lines of the start and stop, so that the check at the end sees only what the route
    // change causes.
    log->clear();

    engine.changeRoute();
    loop.runPending();
    EXPECT_FALSE(engine.isRunning());
    // The one attempt is the start() above.
    EXPECT_EQ(engine.startAttempts(), 1);
    EXPECT_TRUE(lines().empty());
}

TEST_F(AudioKeepAliveTest, AFailedStartIsLoggedAndRetriedOnlyByTheNextStartOrRouteChange) {
    AudioKeepAlive keepAlive(engine);
    // The simulated failure stays in force until it is set to nullopt.
    engine.setStartFailure("Connection refused");
    keepAlive.start();

    EXPECT_FALSE(keepAlive.isRunning());
    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].message, "Audio keep-alive failed: Connection refused");
    EXPECT_EQ(loop.pendingCount(), 0u) << "the service schedules no retry of its own";

    // Still wanted: the next route change tries again, and so does the next start().
    engine.setStartFailure(std::nullopt);
    engine.changeRoute();
    loop.runPending();
    EXPECT_TRUE(keepAlive.isRunning());
    // The failed start() is the first attempt, the route change the second.
    EXPECT_EQ(engine.startAttempts(), 2);

    engine.setStartFailure("Device busy");
    engine.changeRoute();
    loop.runPending();
    EXPECT_FALSE(keepAlive.isRunning());
    engine.setStartFailure(std::nullopt);
    // After the failed restart the service is not running, so this start() is no repeat to be
    // ignored: it tries the engine again.
    keepAlive.start();
    EXPECT_TRUE(keepAlive.isRunning());
    // Four attempts, failing and succeeding in turn. Only the two caused by route changes have the
    // route line before them; the last "running" comes from the direct start().
    EXPECT_EQ(lines(), (std::vector<std::string>{"Audio keep-alive failed: Connection refused",
                                                 routeChanged, running, routeChanged,
                                                 "Audio keep-alive failed: Device busy", running}));
}

TEST_F(AudioKeepAliveTest, ANoticeArrivingAfterTheServiceIsGoneIsDropped) {
    {
        AudioKeepAlive keepAlive(engine);
        keepAlive.start();
        // The notice is queued but not delivered when the scope ends and destroys the service.
        engine.changeRoute();
    }
    // The service has removed its handler from the engine; running the loop then delivers the old
    // notice with nobody left to restart anything.
    EXPECT_FALSE(engine.hasHandler());
    loop.runPending();
    EXPECT_EQ(engine.startAttempts(), 1);
    EXPECT_EQ(lines(), std::vector<std::string>{running});
}

} // namespace
} // namespace hovrin
