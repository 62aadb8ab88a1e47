/*
 * Drives the headphone motion service with a simulated motion manager and a main loop that moves
 * when the test says so, and checks what reaches the callbacks and the log. Updates delivered by
 * the manager wait on the loop as posted work, so a test delivers first and then runs the loop to
 * see the result. Starting, stopping and the delayed start of a restart are followed through the
 * manager's call counts and the captured lines. The service owns the manager, so the fixture's
 * pointer to it is valid for as long as the service lives.
 */
#include "app/Services/HeadphoneMotionService.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/SimulatedHeadphoneMotionManager.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

class HeadphoneMotionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSink = Diagnostics::setSink(m_log);
        auto manager = std::make_unique<SimulatedHeadphoneMotionManager>(m_loop);
        // The plain pointer is taken before the move, since manager is null afterwards. The
        // service owns the object; the tests use this pointer to play the system's part.
        m_manager = manager.get();
        m_service = std::make_unique<HeadphoneMotionService>(m_loop, std::move(manager));
    }
    void TearDown() override {
        // The service goes first, so that a line written while it ends still lands in this test's
        // log and not in the previous sink.
        m_service.reset();
        Diagnostics::setSink(m_previousSink);
    }

    // Records every callback the controller would see, in order.
    void wireCallbacks() {
        m_service->onSample = [this](const MotionSample& sample) { m_samples.push_back(sample); };
        m_service->onError = [this](const MotionError& error) {
            m_errors.push_back(error.description);
        };
        m_service->onConnectionChange = [this](bool connected) {
            m_connectionChanges.push_back(connected);
            // The number of lines at the moment of the callback shows whether the log line was
            // written before it.
            m_linesBeforeConnectionChange.push_back(m_log->lines().size());
        };
    }

    // The start line goes on with availability and authorization, so count matches on the part
    // given here.
    std::size_t startLines() const { return m_log->count("Starting headphone motion"); }
    std::size_t stopLines() const { return m_log->count("Stopping headphone motion"); }

    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    ManualMainLoop m_loop;
    SimulatedHeadphoneMotionManager* m_manager = nullptr;
    std::unique_ptr<HeadphoneMotionService> m_service;

    std::vector<MotionSample> m_samples;
    std::vector<std::string> m_errors;
    std::vector<bool> m_connectionChanges;
    std::vector<std::size_t> m_linesBeforeConnectionChange;
};

TEST_F(HeadphoneMotionServiceTest, MotionValuesBecomeSamplesUnchangedOnTheMainLoop) {
    wireCallbacks();
    m_service->start();
    // Tiny, negative and larger values would reveal rounding, clamping or a changed sign; the
    // nested triple just becomes flat, in the same order.
    m_manager->deliverMotion({12.25, {0.5, -0.25, 1e-9}});
    m_manager->deliverMotion({12.26, {-3.0, 1.5, -0.75}});
    EXPECT_TRUE(m_samples.empty()) << "delivered before the main loop ran";

    m_loop.runPending();
    ASSERT_EQ(m_samples.size(), 2u);
    EXPECT_EQ(m_samples[0], (MotionSample{12.25, 0.5, -0.25, 1e-9}));
    EXPECT_EQ(m_samples[1], (MotionSample{12.26, -3.0, 1.5, -0.75}));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(HeadphoneMotionServiceTest, AnErrorGivesOneErrorLineOneOnErrorAndNoSample) {
    wireCallbacks();
    m_service->start();
    // Removes the start line, so the entries checked below come from the delivery alone.
    m_log->clear();
    // The system may send a motion value along with the error; it must not become a sample.
    m_manager->deliver(DeviceMotion{1.0, {0.1, 0.2, 0.3}},
                       MotionError{"Motion access denied", "sim", 1});
    m_loop.runPending();

    EXPECT_TRUE(m_samples.empty());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0], "Motion access denied");
    const auto entries = m_log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].message, "Headphone motion error: Motion access denied");
    // The motion error is one of the messages that go to the plain system log.
    EXPECT_EQ(entries[0].category, "");
    // The service neither retries nor stops on an error.
    EXPECT_TRUE(m_manager->isDeviceMotionActive());
    EXPECT_EQ(m_manager->startCalls(), 1);
}

TEST_F(HeadphoneMotionServiceTest, AnUpdateWithNeitherValueNorErrorDoesNothing) {
    wireCallbacks();
    m_service->start();
    m_log->clear();
    m_manager->deliver(std::nullopt, std::nullopt);
    m_loop.runPending();
    EXPECT_TRUE(m_samples.empty());
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(m_log->lines().empty());
}

TEST_F(HeadphoneMotionServiceTest, StartLogsAndStartsOnceWhileUpdatesRun) {
    m_service->start();
    m_service->start();
    m_service->start();
    EXPECT_EQ(m_manager->startCalls(), 1);
    EXPECT_EQ(startLines(), 1u);
    EXPECT_TRUE(m_manager->isDeviceMotionActive());
    const auto entries = m_log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::notice);
    EXPECT_EQ(entries[0].category, "app");
}

TEST_F(HeadphoneMotionServiceTest, StopTwiceStopsAndLogsOnce) {
    m_service->start();
    m_service->stop();
    m_service->stop();
    EXPECT_EQ(stopLines(), 1u);
    // The second call finds no updates running, so it reaches neither the log nor the manager.
    EXPECT_EQ(m_manager->stopCalls(), 1);
    EXPECT_FALSE(m_manager->isDeviceMotionActive());
}

TEST_F(HeadphoneMotionServiceTest, StopWithoutUpdatesWritesNothing) {
    m_service->stop();
    EXPECT_TRUE(m_log->lines().empty());
    EXPECT_EQ(m_manager->stopCalls(), 0);
}

TEST_F(HeadphoneMotionServiceTest, NoSampleArrivesAfterStop) {
    wireCallbacks();
    m_service->start();
    m_manager->deliverMotion({1.0, {0.1, 0.2, 0.3}});
    // The sample is already queued when the service stops, so it must be dropped when the loop
    // runs, not just at delivery.
    m_service->stop();
    m_loop.runPending();
    EXPECT_TRUE(m_samples.empty());
}

TEST_F(HeadphoneMotionServiceTest, StartLineShowsAvailabilityAndAuthorization) {
    struct Case {
        bool available;
        int status;
        const char* line;
    };
    // Statuses 0 to 3 have their own words. 4 and -1 lie just outside that range on either side
    // and both read as unknown.
    const Case cases[] = {
        {true, 0, "Starting headphone motion (available: true, auth: not asked yet)"},
        {false, 1, "Starting headphone motion (available: false, auth: restricted)"},
        {true, 2, "Starting headphone motion (available: true, auth: denied)"},
        {true, 3, "Starting headphone motion (available: true, auth: allowed)"},
        {true, 4, "Starting headphone motion (available: true, auth: unknown)"},
        {false, -1, "Starting headphone motion (available: false, auth: unknown)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        m_manager->setAvailable(c.available);
        m_manager->setAuthorizationStatus(c.status);
        // The round before leaves a start and a stop line behind, so the log is emptied for the
        // exact comparison below.
        m_log->clear();
        m_service->start();
        EXPECT_EQ(m_log->lines(), std::vector<std::string>{c.line});
        // Needed for the next round: start() writes nothing while updates still run.
        m_service->stop();
    }
}

TEST_F(HeadphoneMotionServiceTest, RestartThenStopRunsAgainAfterTheDelay) {
    m_service->start();
    m_log->clear();

    m_service->restart();
    EXPECT_FALSE(m_manager->isDeviceMotionActive()) << "restart must stop at once";
    EXPECT_TRUE(m_log->lines().empty()) << "the stopping half writes no line";
    m_service->stop(); // finds nothing running: no line, and the delayed start stays

    // The first step ends 0.01 s short of the delay and the second reaches it, which pins the
    // moment of the start from both sides.
    m_loop.advance(HeadphoneMotionService::restartDelay - 0.01);
    EXPECT_FALSE(m_manager->isDeviceMotionActive());
    m_loop.advance(0.01);
    EXPECT_TRUE(m_manager->isDeviceMotionActive());
    EXPECT_EQ(startLines(), 1u);
    EXPECT_EQ(stopLines(), 0u);
    // One call from start() and one from the delayed half of restart(), which the stop() in
    // between did not cancel.
    EXPECT_EQ(m_manager->startCalls(), 2);
}

TEST_F(HeadphoneMotionServiceTest, RestartStopsEvenWhenNothingRunsAndAlwaysLogsItsStart) {
    m_service->restart();
    EXPECT_EQ(m_manager->stopCalls(), 1) << "restart stops without looking";
    // A start() inside the delay starts at once; the delayed start still comes and logs.
    m_service->start();
    EXPECT_EQ(startLines(), 1u);
    m_loop.advance(HeadphoneMotionService::restartDelay);
    EXPECT_EQ(startLines(), 2u);
    // The delayed start does not check whether updates already run: start() gave the first call
    // and line, the delayed start the second of each.
    EXPECT_EQ(m_manager->startCalls(), 2);
}

TEST_F(HeadphoneMotionServiceTest, SamplesFlowAfterRestart) {
    wireCallbacks();
    m_service->start();
    m_service->restart();
    m_loop.advance(HeadphoneMotionService::restartDelay);
    m_manager->deliverMotion({5.0, {0.1, 0.2, 0.3}});
    m_loop.runPending();
    EXPECT_EQ(m_samples.size(), 1u);
}

TEST_F(HeadphoneMotionServiceTest, ConnectionNoticesLogFirstThenCallBackOnTheMainLoop) {
    wireCallbacks();
    // Connection notices do not wait for start(), which is not called here.
    m_manager->connect();
    EXPECT_EQ(m_log->lines(), std::vector<std::string>{"Headphone motion: headphones connected"});
    EXPECT_TRUE(m_connectionChanges.empty()) << "called before the main loop ran";

    m_manager->disconnect();
    m_loop.runPending();
    EXPECT_EQ(m_connectionChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_log->lines(), (std::vector<std::string>{"Headphone motion: headphones connected",
                                                        "Headphone motion: headphones "
                                                        "disconnected"}));
    EXPECT_EQ(m_log->entries()[1].level, LogLevel::notice);
}

TEST_F(HeadphoneMotionServiceTest, DisconnectFromAnotherThreadLogsThereAndCallsBackOnTheLoop) {
    wireCallbacks();
    std::thread notifier([this] { m_manager->disconnect(); });
    // Joining before the checks means the log is read after the other thread has finished, so a
    // line found there was written without the loop.
    notifier.join();
    // The line is written on the notifying thread, before the loop has run anything.
    EXPECT_TRUE(m_log->contains("Headphone motion: headphones disconnected"));
    EXPECT_TRUE(m_connectionChanges.empty());

    m_loop.runPending();
    EXPECT_EQ(m_connectionChanges, std::vector<bool>{false});
    ASSERT_EQ(m_linesBeforeConnectionChange.size(), 1u);
    EXPECT_EQ(m_linesBeforeConnectionChange[0], 1u) << "the callback came before the log line";
}

TEST_F(HeadphoneMotionServiceTest, ConnectionNoticesArriveWhetherOrNotUpdatesRun) {
    wireCallbacks();
    m_service->start();
    m_manager->connect();
    // Notices keep coming after stop(), though samples do not.
    m_service->stop();
    m_manager->disconnect();
    m_loop.runPending();
    EXPECT_EQ(m_connectionChanges, (std::vector<bool>{true, false}));
}

TEST_F(HeadphoneMotionServiceTest, NothingBreaksWithoutCallbacks) {
    // wireCallbacks is left out, so each callback is still unset when its event arrives and must
    // be tested before it is called.
    m_service->start();
    m_manager->deliverMotion({1.0, {0.1, 0.2, 0.3}});
    m_manager->deliverError("boom");
    m_manager->connect();
    m_manager->disconnect();
    m_loop.runPending();
    m_service->restart();
    m_loop.advance(1.0);
    EXPECT_TRUE(m_log->contains("Headphone motion error: boom"));
    EXPECT_TRUE(m_manager->isDeviceMotionActive());
}

TEST_F(HeadphoneMotionServiceTest, WorkLeftOnTheLoopDoesNothingOnceTheServiceIsGone) {
    int calls = 0;
    // Both callbacks share one counter, as neither may run after the service has gone.
    m_service->onSample = [&](const MotionSample&) { ++calls; };
    m_service->onConnectionChange = [&](bool) { ++calls; };
    // Queues a connection callback that is still waiting when the service is destroyed.
    m_manager->connect();
    m_service->restart(); // leaves its delayed start on the loop

    m_manager = nullptr; // owned by the service, gone with it
    m_service.reset();
    m_log->clear();
    m_loop.advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(m_log->contains("Starting headphone motion"));
}

} // namespace
} // namespace hovrin
