/*
 * Runs the audio router, the playback engine and the keep-alive against a real PulseAudio started
 * for the test, with two null sinks in place of hardware. The fixture starts the server first,
 * then builds one connection that the hardware and the engine share, and tears down in reverse.
 * The tests change the server through pactl or the router, then let pumpUntil run the manual main
 * loop until pactl or the captured log shows the expected result. Nothing posted to that loop runs
 * unless a test pumps it. A last test, outside the fixture, points the same classes at a socket
 * that does not exist.
 */
#include "PulseServer.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/audio/PulseAudioEngine.h"
#include "app/Platform/linux/audio/PulseAudioHardware.h"
#include "app/Platform/linux/audio/PulseConnection.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Services/AudioKeepAlive.h"
#include "app/Services/AudioRouter.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

using test::PulseServer;

// Splits `pactl ... short` output into its tab-separated columns.
std::vector<std::vector<std::string>> rows(const std::string& text) {
    // A line "1\tairpods\tmodule-null-sink.c" becomes {"1", "airpods", "module-null-sink.c"}. Rows
    // can differ in length, so callers check size() before they index.
    std::vector<std::vector<std::string>> result;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> columns;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            columns.push_back(cell);
        }
        result.push_back(columns);
    }
    return result;
}

// One playback stream as pactl lists it. The index stays text because it is compared just for
// identity, to tell a restarted stream from the earlier one.
struct SinkInput {
    std::string index;
    std::string sink; // the sink's name
    std::string format;
};

class PulseAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::onPath("pulseaudio") || !test::onPath("pactl")) {
            // Leaving here means nothing below has been created, so TearDown has to cope with null
            // pointers.
            HOVRIN_SKIP_OUTSIDE_CI(std::string("pulseaudio and pactl are needed (packages "
                                               "pulseaudio, pulseaudio-utils)"));
        }
        std::string error;
        server = PulseServer::start(error);
        ASSERT_TRUE(server) << error;
        // libpulse would otherwise read (and create) the cookie in the user's own home.
        setenv("PULSE_COOKIE", (server->directory() + "/client-cookie").c_str(), 1);
        // Installed before the connection exists, so that whatever it logs from its construction
        // on is captured.
        m_previousSink = Diagnostics::setSink(log);
        PulseConnection::Options options;
        options.applicationName = "hovrin-test";
        options.server = server->address();
        connection = std::make_shared<PulseConnection>(options);
        hardware = std::make_unique<PulseAudioHardware>(connection);
        router = std::make_unique<AudioRouter>(*hardware);
        engine = std::make_unique<PulseAudioEngine>(loop, connection, "hovrin-test keep-alive");
    }

    void TearDown() override {
        // Users go before what they use: the keep-alive refers to the engine and the router to the
        // hardware, while engine and hardware share the connection. The server goes last, so that
        // closing the clients is not seen as a lost server.
        keepAlive.reset();
        engine.reset();
        router.reset();
        hardware.reset();
        connection.reset();
        if (m_previousSink) {
            Diagnostics::setSink(m_previousSink);
        }
        server.reset();
    }

    std::map<std::string, std::string> sinkNamesByIndex() const {
        std::map<std::string, std::string> names;
        // A failed pactl call reads as empty text and so gives an empty map, the same answer as a
        // server without sinks.
        for (const auto& row : rows(server->pactl({"list", "sinks", "short"}).value_or(""))) {
            if (row.size() >= 2) {
                names[row[0]] = row[1];
            }
        }
        return names;
    }

    // The state is the fifth column, since the sample specification before it has spaces but no
    // tabs and counts as one. The result is empty when the sink is not listed.
    std::string sinkState(const std::string& name) const {
        for (const auto& row : rows(server->pactl({"list", "sinks", "short"}).value_or(""))) {
            if (row.size() >= 5 && row[1] == name) {
                return row[4];
            }
        }
        return "";
    }

    std::vector<SinkInput> sinkInputs() const {
        // Names and streams come from two separate pactl calls, so a sink can appear or vanish in
        // between. A stream whose sink index is not in the map, say 3, is then reported on "#3"
        // rather than dropped.
        const auto names = sinkNamesByIndex();
        std::vector<SinkInput> inputs;
        for (const auto& row : rows(server->pactl({"list", "sink-inputs", "short"}).value_or(""))) {
            if (row.size() >= 5) {
                const auto name = names.find(row[1]);
                inputs.push_back(
                    {row[0], name == names.end() ? "#" + row[1] : name->second, row[4]});
            }
        }
        return inputs;
    }

    std::string moduleOf(const std::string& sinkName) const {
        for (const auto& row : rows(server->pactl({"list", "modules", "short"}).value_or(""))) {
            // The space after the name ends the match, so looking for "airpods" does not find
            // "sink_name=airpods2 ". It also means that the argument must be followed by another
            // one.
            if (row.size() >= 3 && row[1] == "module-null-sink" &&
                row[2].find("sink_name=" + sinkName + " ") != std::string::npos) {
                return row[0];
            }
        }
        return "";
    }

    // Runs the main loop's posted work until `done()`, for at most `seconds`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The default of 10.0 becomes 10000 ms. Pending work runs before each check, so done()
        // sees its effects, and one more round after the deadline catches a result that arrived
        // during the last sleep. done() runs on the calling thread and may fill variables of the
        // test.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        loop.runPending();
        return done();
    }

    // A failed ASSERT only leaves this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    void startKeepAliveOn(const std::string& sink) {
        // Set before the start, because the check below expects the new stream on the default
        // sink.
        ASSERT_TRUE(server->pactl({"set-default-sink", sink}));
        keepAlive = std::make_unique<AudioKeepAlive>(*engine);
        keepAlive->start();
        ASSERT_TRUE(keepAlive->isRunning()) << ::testing::PrintToString(log->lines());
        std::vector<SinkInput> inputs;
        // The server's list is polled rather than read once, and the size check is what makes
        // inputs[0] valid below.
        ASSERT_TRUE(pumpUntil([&] {
            inputs = sinkInputs();
            return inputs.size() == 1;
        }));
        EXPECT_EQ(inputs[0].sink, sink);
        EXPECT_EQ(inputs[0].format, "float32le 2ch 44100Hz");
    }

    std::unique_ptr<PulseServer> server;
    // The engine is built on a reference to this loop, so the loop is declared before it and
    // outlives it.
    ManualMainLoop loop;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<PulseConnection> connection;
    std::unique_ptr<PulseAudioHardware> hardware;
    std::unique_ptr<AudioRouter> router;
    std::unique_ptr<PulseAudioEngine> engine;
    std::unique_ptr<AudioKeepAlive> keepAlive;

private:
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(PulseAudioBackendTest, ListsTheSinksAsOutputsAndPicksTheBluetoothAirPods) {
    // The vectors are compared in order, so this also fixes "speakers" before "airpods".
    const std::vector<AudioRouter::Device> expected = {{"speakers", "Speakers", false},
                                                       {"airpods", "AirPods Pro", true}};
    // The monitor sources of both sinks record; they are no outputs.
    EXPECT_EQ(router->outputDevices(), expected);

    // Without a name the Bluetooth output is chosen. A name that equals neither description still
    // leads to it, while an exact match such as "Speakers" wins even though that sink is not
    // Bluetooth.
    EXPECT_EQ(router->headphoneOutput(std::nullopt), expected[1]);
    EXPECT_EQ(router->headphoneOutput("Jane's AirPods"), expected[1]);
    EXPECT_EQ(router->headphoneOutput("Speakers"), expected[0]);

    EXPECT_FALSE(hardware->device("no-such-sink").has_value());
    EXPECT_FALSE(hardware->device("speakers.monitor").has_value());
}

TEST_F(PulseAudioBackendTest, ReadsAndSwitchesTheDefaultOutput) {
    // Reading is checked against a default set by pactl, and further down writing is checked by
    // asking pactl, so the two directions cannot hide each other's mistakes.
    ASSERT_TRUE(server->pactl({"set-default-sink", "speakers"}));
    EXPECT_EQ(router->defaultOutput(), (AudioRouter::Device{"speakers", "Speakers", false}));

    const auto airpods = router->headphoneOutput(std::nullopt);
    ASSERT_TRUE(airpods.has_value());
    EXPECT_TRUE(router->setDefaultOutput(*airpods));
    EXPECT_EQ(server->pactl({"get-default-sink"}).value_or(""), "airpods\n");
    EXPECT_EQ(router->defaultOutput(), airpods);

    // A refused switch must also leave the earlier default in place.
    EXPECT_FALSE(hardware->setDefaultOutputId("no-such-sink"));
    EXPECT_EQ(server->pactl({"get-default-sink"}).value_or(""), "airpods\n");
}

TEST_F(PulseAudioBackendTest, KeepAliveStreamPlaysAndComesBackWhenItsSinkGoesAway) {
    ASSERT_NO_FATAL_FAILURE(startKeepAliveOn("airpods"));
    // Kept to recognise a restart: a stream that was merely moved to another sink would keep its
    // index.
    const std::string firstStream = sinkInputs().at(0).index;
    // An input that is not corked keeps its sink running.
    EXPECT_TRUE(pumpUntil([&] { return sinkState("airpods") == "RUNNING"; }));

    // A null sink exists as long as its module is loaded, so unloading the module acts like
    // unplugging the device.
    const std::string module = moduleOf("airpods");
    ASSERT_FALSE(module.empty());
    ASSERT_TRUE(server->pactl({"unload-module", module}));

    std::vector<SinkInput> inputs;
    ASSERT_TRUE(pumpUntil([&] {
        inputs = sinkInputs();
        // isRunning() alone could still be true for the old stream, before the loss is noticed.
        // The changed index proves that a new one was created.
        return keepAlive->isRunning() && inputs.size() == 1 && inputs[0].index != firstStream;
    })) << ::testing::PrintToString(log->lines());
    EXPECT_EQ(inputs[0].sink, "speakers");
    // One restart, but two "running" lines: the first start and the restart.
    EXPECT_EQ(log->count("Audio route changed; restarting keep-alive"), 1u);
    EXPECT_EQ(log->count("Audio keep-alive running"), 2u);

    keepAlive->stop();
    EXPECT_FALSE(engine->isRunning());
    // The engine reports the stop at once, whereas the server may list the stream a little longer.
    EXPECT_TRUE(pumpUntil([&] { return sinkInputs().empty(); }));
    EXPECT_EQ(log->count("Audio keep-alive stopped"), 1u);
}

TEST_F(PulseAudioBackendTest, KeepAliveReportsAFailureWhenTheLastSinkGoesAway) {
    ASSERT_NO_FATAL_FAILURE(startKeepAliveOn("airpods"));
    ASSERT_TRUE(server->pactl({"unload-module", moduleOf("speakers")}));
    // Once the server lists one sink, the loop runs again so that work already posted for the
    // removal is handled before the keep-alive is checked.
    ASSERT_TRUE(pumpUntil([&] { return sinkNamesByIndex().size() == 1; }));
    loop.runPending();
    ASSERT_TRUE(keepAlive->isRunning()) << "the stream was not on the removed sink";

    // With no sink left the server kills the stream instead of moving it.
    ASSERT_TRUE(server->pactl({"unload-module", moduleOf("airpods")}));
    ASSERT_TRUE(pumpUntil([&] { return log->contains("Audio keep-alive failed: "); }))
        << ::testing::PrintToString(log->lines());
    EXPECT_FALSE(keepAlive->isRunning());
    // The count spans both removals: a single restart is logged in the whole test, and the failure
    // does not set off further ones.
    EXPECT_EQ(log->count("Audio route changed; restarting keep-alive"), 1u);
    EXPECT_TRUE(router->outputDevices().empty());
    EXPECT_TRUE(sinkInputs().empty());
}

TEST_F(PulseAudioBackendTest, KeepAliveFollowsANewDefaultOutput) {
    ASSERT_NO_FATAL_FAILURE(startKeepAliveOn("speakers"));
    const std::string firstStream = sinkInputs().at(0).index;

    const auto airpods = router->headphoneOutput(std::nullopt);
    ASSERT_TRUE(airpods.has_value());
    ASSERT_TRUE(router->setDefaultOutput(*airpods));

    std::vector<SinkInput> inputs;
    ASSERT_TRUE(pumpUntil([&] {
        inputs = sinkInputs();
        // The sink is part of the condition, so the wait goes on until the new stream is listed on
        // the new default.
        return keepAlive->isRunning() && inputs.size() == 1 && inputs[0].index != firstStream &&
               inputs[0].sink == "airpods";
    })) << ::testing::PrintToString(log->lines());
    EXPECT_EQ(log->count("Audio route changed; restarting keep-alive"), 1u);

    // Once stopped, a change of the default no longer starts anything.
    keepAlive->stop();
    // Switching back differs from the current default, so it is a real change that a keep-alive
    // still listening would follow. The count below must therefore stay at 1.
    ASSERT_TRUE(server->pactl({"set-default-sink", "speakers"}));
    EXPECT_TRUE(pumpUntil([&] { return sinkInputs().empty(); }));
    loop.runPending();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(log->count("Audio route changed; restarting keep-alive"), 1u);
}

TEST_F(PulseAudioBackendTest, SurvivesTheSoundServerGoingAwayAndComingBack) {
    ASSERT_NO_FATAL_FAILURE(startKeepAliveOn("airpods"));

    server->kill();
    ASSERT_TRUE(pumpUntil([&] { return log->contains("Audio keep-alive failed: "); }))
        << ::testing::PrintToString(log->lines());
    EXPECT_FALSE(keepAlive->isRunning());
    EXPECT_TRUE(log->contains("Sound server unavailable"));
    // Without a server the queries answer nothing rather than fail hard.
    EXPECT_TRUE(router->outputDevices().empty());
    EXPECT_FALSE(router->defaultOutput().has_value());

    std::string error;
    ASSERT_TRUE(server->restart(error)) << error;
    // Retries come after 1, 2, 4 ... s; the reconnection counts as a route change.
    ASSERT_TRUE(pumpUntil([&] { return keepAlive->isRunning() && sinkInputs().size() == 1; }, 20.0))
        << ::testing::PrintToString(log->lines());
    EXPECT_TRUE(log->contains("Reconnected to the sound server"));
    EXPECT_EQ(router->outputDevices().size(), 2u);
}

TEST(PulseAudioWithoutServerTest, AnswersNothingAndNeverThrows) {
    auto log = std::make_shared<CapturingLogSink>();
    auto previous = Diagnostics::setSink(log);
    {
        // The inner block destroys the engine, hardware and connection before the earlier log sink
        // returns, so what they log on the way out is still captured and counted.
        PulseConnection::Options options;
        options.applicationName = "hovrin-test";
        options.server = "unix:/nonexistent/hovrin-test/native";
        auto connection = std::make_shared<PulseConnection>(options);
        PulseAudioHardware hardware(connection);
        ManualMainLoop loop;
        PulseAudioEngine engine(loop, connection, "hovrin-test keep-alive");

        EXPECT_FALSE(hardware.outputDevices().has_value());
        EXPECT_FALSE(hardware.defaultOutputId().has_value());
        EXPECT_FALSE(hardware.setDefaultOutputId("speakers"));
        // start() returns the reason for a failure, and no value means success. The ASSERT has to
        // come before the reason is read.
        const auto failure = engine.start(*AudioKeepAlive::silentBuffer());
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->empty());
        EXPECT_FALSE(engine.isRunning());
    }
    Diagnostics::setSink(previous);
    // Four calls in a row need the server, yet its absence is logged once, not once per call.
    EXPECT_EQ(log->count("Sound server unavailable"), 1u) << ::testing::PrintToString(log->lines());
}

} // namespace
} // namespace hovrin
