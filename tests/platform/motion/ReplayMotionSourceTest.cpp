/*
 * Exercises playback of recorded head-motion samples against a loop whose clock moves only when a
 * test advances it, so arrival times can be compared exactly. The recorder serves as both delegate
 * and sample handler, turning everything it receives into text stamped with loop time since an
 * origin the test sets just before starting updates. Most tests drive the source directly; the
 * last two build it through the factory from a file on disk and hand it to the motion service. Log
 * output is captured throughout by a sink the fixture installs.
 */
#include "app/Platform/linux/motion/ReplayMotionSource.h"

#include "MotionTestSupport.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/motion/MotionSourceFactory.h"
#include "app/Platform/linux/motion/NoMotionSource.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Services/HeadphoneMotionService.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using test::ScratchDirectory;

// Notices and samples in one list, each with the loop time it arrived at, so order and pace can
// be checked together.
class ReplayRecorder : public HeadphoneMotionManagerDelegate {
public:
    explicit ReplayRecorder(ManualMainLoop& loop) : m_loop(loop) {}

    void headphoneMotionManagerDidConnect() override { add("connected"); }
    void headphoneMotionManagerDidDisconnect() override { add("disconnected"); }

    // The returned handler captures this recorder by pointer, so the recorder has to outlive every
    // source that was given it.
    HeadphoneMotionManager::Handler handler() {
        return [this](const std::optional<DeviceMotion>& motion,
                      const std::optional<MotionError>& error) {
            if (motion) {
                std::ostringstream text;
                // Default stream formatting keeps six significant digits and drops trailing zeros,
                // so 50.0 prints as "50". Expected strings have to be written in that form.
                text << "sample t=" << motion->timestamp << " yaw=" << motion->attitude.yaw;
                add(text.str());
            }
            if (error) {
                add("error " + error->description);
            }
        };
    }
    void add(const std::string& event) {
        std::ostringstream text;
        text << "+" << (m_loop.now() - origin) << " " << event;
        events.push_back(text.str());
    }

    // Subtracted from the loop time in each event. Set it to the current time right before a
    // start; a stale value shifts every expected "+" offset.
    double origin = 0;
    std::vector<std::string> events;

private:
    ManualMainLoop& m_loop;
};

class ReplayMotionSourceTest : public ::testing::Test {
protected:
    // The sink is swapped for the whole process, so the earlier one is kept and put back in
    // TearDown; otherwise later tests would log into this fixture's sink.
    void SetUp() override { m_previousSink = Diagnostics::setSink(m_log); }
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    ManualMainLoop m_loop;
    // Declared after m_loop because it holds a reference to it. Sources are locals of the test
    // bodies, so they are destroyed before the loop and recorder they point to.
    ReplayRecorder m_recorder{m_loop};
};

// Starts at 50 rather than 0 to show that pace follows the distance from the first sample. The two
// samples at 50.5 cover equal timestamps, and the last one falls 2 s after the first.
const std::vector<MotionSample> trace = {
    {50.0, 0.1, 0, 0}, {50.5, 0.2, 0, 0}, {50.5, 0.3, 0, 0}, {52.0, 0.4, 0, 0}};

TEST_F(ReplayMotionSourceTest, PlaysAtItsOwnPaceBetweenConnectAndDisconnect) {
    ReplayMotionSource source(m_loop, trace);
    source.setDelegate(&m_recorder);
    EXPECT_TRUE(source.isDeviceMotionAvailable());
    EXPECT_EQ(source.authorizationStatus(), MotionAuthorizationStatus::authorized);

    // Longer than the whole 2 s trace, so playback that began at construction would have shown
    // itself by now.
    m_loop.advance(5.0);
    EXPECT_TRUE(m_recorder.events.empty()) << "played before updates started";

    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    EXPECT_TRUE(source.isDeviceMotionActive());
    // Stops just short of the samples due at 0.5 s, which proves they are not handed over early.
    m_loop.advance(0.49);
    EXPECT_EQ(m_recorder.events,
              (std::vector<std::string>{"+0 connected", "+0 sample t=50 yaw=0.1"}));
    m_loop.advance(10.0);
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{
                                     "+0 connected",
                                     "+0 sample t=50 yaw=0.1",
                                     "+0.5 sample t=50.5 yaw=0.2",
                                     "+0.5 sample t=50.5 yaw=0.3",
                                     "+2 sample t=52 yaw=0.4",
                                     "+2 disconnected",
                                 }));
    EXPECT_TRUE(source.isDeviceMotionActive()) << "updates stay on until stopped";
}

TEST_F(ReplayMotionSourceTest, StopHaltsPlaybackAndAStartPlaysFromTheBeginning) {
    ReplayMotionSource source(m_loop, trace);
    source.setDelegate(&m_recorder);
    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    // Lands exactly on the shared due time of the two 50.5 samples, so both must already be out
    // when playback is stopped.
    m_loop.advance(0.5);
    source.stopDeviceMotionUpdates();
    EXPECT_FALSE(source.isDeviceMotionActive());
    m_loop.advance(5.0);
    ASSERT_EQ(m_recorder.events.size(), 4u) << "connected and three samples, nothing after stop";

    // Clearing the list and moving the origin makes the second run's offsets count from its own
    // start, directly comparable with the first run's.
    m_recorder.events.clear();
    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    m_loop.advance(5.0);
    // Still connected from the first run, so no second connect notice.
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{
                                     "+0 sample t=50 yaw=0.1",
                                     "+0.5 sample t=50.5 yaw=0.2",
                                     "+0.5 sample t=50.5 yaw=0.3",
                                     "+2 sample t=52 yaw=0.4",
                                     "+2 disconnected",
                                 }));
}

TEST_F(ReplayMotionSourceTest, ALateLoopGetsEveryDueSampleInOrder) {
    ReplayMotionSource source(m_loop, trace);
    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    // One big step, as a loop that was blocked would take it.
    m_loop.advance(30.0);
    // No delegate is set in this test, so no notices are recorded and the four events are the four
    // samples.
    EXPECT_EQ(m_recorder.events.size(), 4u);
}

TEST_F(ReplayMotionSourceTest, WithALatencyDueSamplesComeTogetherAndKeepTheirTimes) {
    std::vector<MotionSample> tenHertz;
    for (int i = 0; i <= 10; ++i) {
        // Each time is computed from the index instead of by repeated addition, so rounding errors
        // do not build up along the trace.
        tenHertz.push_back({50.0 + i / 10.0, 0, 0, 0});
    }
    ReplayMotionSource source(m_loop, tenHertz);
    source.setUpdateLatency(0.25);
    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    // Ends after the batch at 0.5 s and before the sample due at 0.6 s. With batches 0.25 s apart
    // the next would come at 0.75 s, so the offsets +0.6 and +0.7 below show that the new latency
    // cut that wait short.
    m_loop.advance(0.55);
    // Back to one at a time in the middle of a wait: what is due comes at once.
    source.setUpdateLatency(0);
    m_loop.advance(0.2);
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{
                                     "+0 sample t=50 yaw=0",
                                     "+0.25 sample t=50.1 yaw=0",
                                     "+0.25 sample t=50.2 yaw=0",
                                     "+0.5 sample t=50.3 yaw=0",
                                     "+0.5 sample t=50.4 yaw=0",
                                     "+0.5 sample t=50.5 yaw=0",
                                     "+0.6 sample t=50.6 yaw=0",
                                     "+0.7 sample t=50.7 yaw=0",
                                 }));
}

// The manual loop with every wait asked of it on record.
class WaitRecordingLoop : public MainLoop {
public:
    explicit WaitRecordingLoop(ManualMainLoop& loop) : m_loop(loop) {}

    double now() const override { return m_loop.now(); }
    void post(Task task) override { m_loop.post(std::move(task)); }
    void after(double delay, Task task) override {
        // Only one-shot waits are measured; repeating timers and input watches are passed on
        // unrecorded.
        longestWait = std::max(longestWait, delay);
        m_loop.after(delay, std::move(task));
    }
    std::unique_ptr<RepeatingTimer> every(double interval, Task task,
                                          TimerPrecision precision) override {
        return m_loop.every(interval, std::move(task), precision);
    }
    std::unique_ptr<InputWatch> watchInput(int fd, double within, Task task) override {
        return m_loop.watchInput(fd, within, std::move(task));
    }

    double longestWait = 0;

private:
    ManualMainLoop& m_loop;
};

// Qt's timers take an int of milliseconds: a gap of 2^31 ms overflowed it and playback stopped
// for good. The gap is waited out in waits Qt can take, and the sample after it comes on time.
TEST_F(ReplayMotionSourceTest, AGapBeyondTheLongestTimerIsWaitedOutAndPlaysOn) {
    constexpr double gap = 2147483.648; // 2^31 ms
    WaitRecordingLoop loop(m_loop);
    // The source waits through the recording wrapper while the test advances the loop beneath it.
    // Both read the same clock, so offsets still agree.
    ReplayMotionSource source(loop, {{10, 0.1, 0, 0}, {10 + gap, 0.2, 0, 0}});
    source.setDelegate(&m_recorder);
    m_recorder.origin = m_loop.now();
    source.startDeviceMotionUpdates(m_recorder.handler());
    // One second short of the due time, then two more to cross it: the printed offset is too
    // coarse to show the second, so these steps are what pin the arrival down.
    m_loop.advance(gap - 1);
    EXPECT_EQ(m_recorder.events.size(), 2u) << "connected and the first sample, no more yet";
    m_loop.advance(2);
    ASSERT_EQ(m_recorder.events.size(), 4u);
    // Six digits turn the offset 2147483.648 into 2.14748e+06 and the timestamp 2147493.648 into
    // 2.14749e+06.
    EXPECT_EQ(m_recorder.events[2], "+2.14748e+06 sample t=2.14749e+06 yaw=0.2");
    EXPECT_EQ(m_recorder.events[3], "+2.14748e+06 disconnected");
    EXPECT_LE(loop.longestWait, ReplayMotionSource::longestWait);
    // Checked against the int limit itself as well, so raising the source's own constant too far
    // would still fail here.
    EXPECT_LT(loop.longestWait * 1000, 2147483647.0);
}

TEST_F(ReplayMotionSourceTest, PlaysATraceFileThroughTheServiceAndTheFactory) {
    ScratchDirectory dir;
    const auto path = dir.write("walk.csv", "timestamp,yaw,pitch,roll\n"
                                            "3.0,0.25,0.5,-0.5\n"
                                            "3.25,0.5,0.5,-0.5\n");
    auto manager = makeMotionSource(m_loop, "replay:" + path.string());
    // The concrete type has to be checked before the manager is moved into the service, which
    // leaves this pointer null.
    ASSERT_NE(dynamic_cast<ReplayMotionSource*>(manager.get()), nullptr);
    HeadphoneMotionService service(m_loop, std::move(manager));
    std::vector<MotionSample> samples;
    std::vector<bool> connections;
    service.onSample = [&](const MotionSample& sample) { samples.push_back(sample); };
    service.onConnectionChange = [&](bool connected) { connections.push_back(connected); };

    service.start();
    m_loop.advance(1.0);
    // Angles in the file reach the service unchanged, with no unit conversion or sign flip. The
    // values are exact in binary, so comparing for equality holds.
    EXPECT_EQ(samples, (std::vector<MotionSample>{{3.0, 0.25, 0.5, -0.5}, {3.25, 0.5, 0.5, -0.5}}));
    EXPECT_EQ(connections, (std::vector<bool>{true, false}));
    EXPECT_TRUE(m_log->contains("Headphone motion: headphones connected"));
    EXPECT_TRUE(m_log->contains("Headphone motion: headphones disconnected"));
}

TEST_F(ReplayMotionSourceTest, AMalformedTraceBehavesAsNoneWithTheLineLogged) {
    ScratchDirectory dir;
    const auto path = dir.write("broken.csv", "timestamp,yaw,pitch,roll\n"
                                              "1,0,0,0\n"
                                              "2,0,oops,0\n");
    auto manager = makeMotionSource(m_loop, "replay:" + path.string());
    ASSERT_NE(dynamic_cast<NoMotionSource*>(manager.get()), nullptr);
    EXPECT_TRUE(m_log->contains("line 3"));
    EXPECT_TRUE(m_log->contains(path.string()));
    // Looks at the last entry, so it has to run before the service starts and may log more.
    EXPECT_EQ(m_log->entries().back().level, LogLevel::error);

    HeadphoneMotionService service(m_loop, std::move(manager));
    service.start();
    m_loop.advance(5.0);
    EXPECT_FALSE(service.manager().isDeviceMotionActive());
    EXPECT_FALSE(service.manager().isDeviceMotionAvailable());
}

} // namespace
} // namespace hovrin
