#include "app/Platform/linux/system/LogindSleepNotifier.h"

#include "LogindMock.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/sim/CapturingLogSink.h"

#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using test::LogindMock;
using test::runUntil;

class LogindSleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Missing tools only skip the test on a developer's machine; with CI set they fail it, so
        // the tests can't silently stop running there.
        if (const auto missing = LogindMock::missingTools()) {
            if (std::getenv("CI")) {
                FAIL() << *missing;
            }
            GTEST_SKIP() << *missing;
        }
        // Installed before any notifier exists, so that messages from its construction are
        // captured too.
        m_previousSink = Diagnostics::setSink(m_log);
        ASSERT_TRUE(m_mock.startBus()) << m_mock.error();
    }
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    // The handlers capture the fixture, and the tests keep the notifier as a local, so it is
    // destroyed before the loop, log and event list it uses.
    std::unique_ptr<LogindSleepNotifier> makeNotifier(bool delaySleep = true) {
        auto notifier = std::make_unique<LogindSleepNotifier>(
            m_loop, m_mock.connect(QStringLiteral("notifier")), delaySleep);
        notifier->setWillSleepHandler([this] {
            m_events.push_back("will sleep");
            // Asked from inside the handler: the machine must still be held awake here.
            const auto held = m_mock.inhibitors();
            // Overwritten at each will-sleep notice. A failed query counts as not held.
            m_heldDuringHandler = held && held->size() == 1;
        });
        notifier->setDidWakeHandler([this] { m_events.push_back("did wake"); });
        return notifier;
    }

    // The stand-in holds exactly `count` locks, waiting a bounded time for it.
    bool holds(std::size_t count) {
        // Locks are taken and given back by messages over the bus, so one look could come too
        // early. A failed query is simply tried again.
        return runUntil([&] {
            const auto locks = m_mock.inhibitors();
            return locks && locks->size() == count;
        });
    }

    // Compares the whole list, so a missing, extra or misplaced event keeps it from matching until
    // the time runs out.
    bool eventsAre(const std::vector<std::string>& expected) {
        return runUntil([&] { return m_events == expected; });
    }

    LogindMock m_mock;
    QtMainLoop m_loop;
    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    std::vector<std::string> m_events;
    bool m_heldDuringHandler = false;
};

TEST_F(LogindSleepTest, SleepAndWakeArriveInOrderWithTheLockGivenBackAfterTheHandler) {
    ASSERT_TRUE(m_mock.startLogind()) << m_mock.error();
    const auto notifier = makeNotifier();

    ASSERT_TRUE(holds(1));
    const auto lock = m_mock.inhibitors()->front();
    EXPECT_EQ(lock.what, "sleep");
    EXPECT_EQ(lock.who, "Hovrin");
    EXPECT_EQ(lock.why, "Release the mouse button before sleep");
    EXPECT_EQ(lock.mode, "delay");
    // logind lists the lock a moment before its answer reaches the notifier.
    EXPECT_TRUE(runUntil([&] { return notifier->holdsDelayLock(); }));

    m_mock.emitPrepareForSleep(true);
    ASSERT_TRUE(eventsAre({"will sleep"})) << m_mock.error();
    EXPECT_TRUE(m_heldDuringHandler);
    EXPECT_TRUE(holds(0)) << "the lock was not given back after the will-sleep notice";
    EXPECT_FALSE(notifier->holdsDelayLock());

    m_mock.emitPrepareForSleep(false);
    ASSERT_TRUE(eventsAre({"will sleep", "did wake"})) << m_mock.error();
    // Held again for the next sleep.
    EXPECT_TRUE(holds(1));

    // A second round shows that the lock taken after waking works like the first: held during the
    // handler, then given back.
    m_mock.emitPrepareForSleep(true);
    EXPECT_TRUE(eventsAre({"will sleep", "did wake", "will sleep"}));
    EXPECT_TRUE(m_heldDuringHandler);
    EXPECT_TRUE(holds(0));
    EXPECT_TRUE(m_log->lines().empty()) << "nothing is wrong, so nothing is logged";
}

TEST_F(LogindSleepTest, TheSameSignalFromAnyoneButLogindIsIgnored) {
    ASSERT_TRUE(m_mock.startLogind()) << m_mock.error();
    const auto notifier = makeNotifier();
    ASSERT_TRUE(holds(1));

    // Were this accepted, "will sleep" would join the list and the comparison with "did wake"
    // alone would fail. The lock would also have been given back.
    m_mock.forgePrepareForSleep(true);
    m_mock.emitPrepareForSleep(false);
    // The genuine wake came after the forged sleep; only it arrives.
    ASSERT_TRUE(eventsAre({"did wake"}));
    EXPECT_TRUE(holds(1));
}

// Both notices still arrive; only the lock is missing, so the handler sees an empty list and
// m_heldDuringHandler stays false.
TEST_F(LogindSleepTest, WithoutDelayingSleepNoLockIsTaken) {
    ASSERT_TRUE(m_mock.startLogind()) << m_mock.error();
    const auto notifier = makeNotifier(false);

    m_mock.emitPrepareForSleep(true);
    m_mock.emitPrepareForSleep(false);
    ASSERT_TRUE(eventsAre({"will sleep", "did wake"}));
    EXPECT_FALSE(m_heldDuringHandler);
    EXPECT_TRUE(holds(0));
    EXPECT_FALSE(notifier->holdsDelayLock());
}

TEST_F(LogindSleepTest, WithoutLogindItLogsOnceAndStartsWorkingWhenLogindAppears) {
    const auto notifier = makeNotifier();
    ASSERT_TRUE(runUntil([&] { return m_log->count("No sleep notices") > 0; }));
    EXPECT_TRUE(m_log->contains("logind is not running")) << m_log->lines().front();
    EXPECT_FALSE(notifier->holdsDelayLock());

    ASSERT_TRUE(m_mock.startLogind()) << m_mock.error();
    // The lock also shows that the notifier has found the new logind, so the signal isn't sent
    // before it listens.
    ASSERT_TRUE(holds(1));
    m_mock.emitPrepareForSleep(true);
    EXPECT_TRUE(eventsAre({"will sleep"}));
    EXPECT_TRUE(holds(0));

    // logind restarting (an upgrade) drops its locks; after it, the notifier holds a new one.
    m_mock.emitPrepareForSleep(false);
    ASSERT_TRUE(eventsAre({"will sleep", "did wake"}));
    ASSERT_TRUE(holds(1));
    m_mock.stopLogind();
    ASSERT_TRUE(runUntil([&] { return !notifier->holdsDelayLock(); }));
    ASSERT_TRUE(m_mock.startLogind()) << m_mock.error();
    EXPECT_TRUE(holds(1));
    // Still one: losing logind after it had worked adds no second complaint.
    EXPECT_EQ(m_log->count("No sleep notices"), 1u);
}

TEST_F(LogindSleepTest, WithoutABusItLogsOnceAndNeverNotifies) {
    const QString nowhere = QStringLiteral("unix:path=") +
                            QString::fromStdString(::testing::TempDir()) +
                            QStringLiteral("hovrin-no-bus-here");
    const QDBusConnection noBus = QDBusConnection::connectToBus(nowhere, QStringLiteral("no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    {
        // The inner scope ends the notifier before its connection is removed by name.
        LogindSleepNotifier notifier(m_loop, noBus);
        notifier.setWillSleepHandler([this] { m_events.push_back("will sleep"); });
        // The condition is never true, so this runs for the whole limit and gives an unwanted
        // notice or repeated log line time to show up.
        runUntil([] { return false; }, 200);
        EXPECT_FALSE(notifier.holdsDelayLock());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    EXPECT_EQ(m_log->count("No sleep notices: the system bus is not reachable"), 1u);
    EXPECT_TRUE(m_events.empty());
}

} // namespace
} // namespace hovrin

// Its own main, because Qt's event handling needs a QCoreApplication that outlives all the tests.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
