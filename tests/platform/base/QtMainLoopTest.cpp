#include "app/Platform/linux/QtMainLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

// Runs the Qt event loop until `done` holds or a generous safety timeout passes. The timeout
// only keeps a broken loop from hanging the suite; no test result depends on elapsed time.
template <typename Done> bool runUntil(Done done, int safetyMs = 10000) {
    QTimer safety;
    safety.setSingleShot(true);
    safety.start(safetyMs);
    while (!done() && safety.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

TEST(QtMainLoop, NowIsTheMonotonicUptimeClock) {
    QtMainLoop loop;
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const double reading = loop.now();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    EXPECT_GE(reading, static_cast<double>(before.tv_sec) + before.tv_nsec * 1e-9);
    EXPECT_LE(reading, static_cast<double>(after.tv_sec) + after.tv_nsec * 1e-9);
    EXPECT_LE(reading, loop.now());
}

TEST(QtMainLoop, PostFromAnotherThreadRunsOnTheMainThreadInOrder) {
    QtMainLoop loop;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> wrongThread{false};
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&, i] {
                if (std::this_thread::get_id() != mainThread) {
                    wrongThread = true;
                }
                order.push_back(i);
            });
        }
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "posted work must wait for the event loop";
    ASSERT_TRUE(runUntil([&] { return order.size() == 100; }));
    EXPECT_FALSE(wrongThread);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(QtMainLoop, AfterFiresOnceInDelayOrderAndNotBeforeItsDelay) {
    QtMainLoop loop;
    std::vector<std::string> order;
    const double start = loop.now();
    double firedAt = 0.0;
    loop.after(0.06, [&] { order.push_back("late"); });
    loop.after(0.02, [&] {
        order.push_back("early");
        firedAt = loop.now();
    });
    loop.post([&] { order.push_back("posted"); });
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "early", "late"}));
    // A lower bound only: a timer may fire late on a loaded machine, never early.
    EXPECT_GE(firedAt - start, 0.02 - 0.001);

    // Nothing fires a second time.
    bool marker = false;
    loop.after(0.03, [&] { marker = true; });
    ASSERT_TRUE(runUntil([&] { return marker; }));
    EXPECT_EQ(order.size(), 3u);
}

TEST(QtMainLoop, EveryRepeatsUntilStoppedForBothPrecisions) {
    for (const TimerPrecision precision : {TimerPrecision::coarse, TimerPrecision::precise}) {
        SCOPED_TRACE(precision == TimerPrecision::precise ? "precise" : "coarse");
        QtMainLoop loop;
        int ticks = 0;
        auto timer = loop.every(
            1.0 / 120.0, [&] { ++ticks; }, precision);
        EXPECT_TRUE(timer->isActive());
        ASSERT_TRUE(runUntil([&] { return ticks >= 5; }));
        timer->stop();
        EXPECT_FALSE(timer->isActive());
        const int atStop = ticks;

        // Let well over a few intervals pass, marked by a later one-shot, then check for silence.
        bool later = false;
        loop.after(0.1, [&] { later = true; });
        ASSERT_TRUE(runUntil([&] { return later; }));
        EXPECT_EQ(ticks, atStop);
    }
}

TEST(QtMainLoop, TimerDestroyedFromItsOwnTaskStopsCleanly) {
    for (const TimerPrecision precision : {TimerPrecision::coarse, TimerPrecision::precise}) {
        QtMainLoop loop;
        int ticks = 0;
        std::unique_ptr<RepeatingTimer> timer;
        timer = loop.every(
            0.005,
            [&] {
                if (++ticks == 3) {
                    timer.reset();
                }
            },
            precision);
        ASSERT_TRUE(runUntil([&] { return timer == nullptr; }));
        bool later = false;
        loop.after(0.05, [&] { later = true; });
        ASSERT_TRUE(runUntil([&] { return later; }));
        EXPECT_EQ(ticks, 3);
    }
}

TEST(QtMainLoop, PreciseTimerKeepsTheExactRateOnAverage) {
    // 1/120 s is not a whole number of milliseconds; a fixed 8 ms QTimer would run at 125 Hz,
    // a 9 ms one at 111 Hz. Neither side is checked against wall time, which load stretches:
    // - too fast: after N ticks the clock has passed at least N intervals since the start
    //   (lateness only adds to that);
    // - too slow: a tick that fires on time is followed by one 8 or 9 ms later, and a late
    //   tick by an even shorter gap, as the schedule catches up. A slower timer never has a
    //   gap that short, however idle the machine; a loaded one needs just one timely tick
    //   among a hundred and twenty to show it.
    QtMainLoop loop;
    const double interval = 1.0 / 120.0;
    const double start = loop.now();
    std::vector<double> ticks;
    auto timer = loop.every(
        interval, [&] { ticks.push_back(loop.now()); }, TimerPrecision::precise);
    ASSERT_TRUE(runUntil([&] { return ticks.size() >= 120; }));
    timer.reset();
    const auto count = static_cast<double>(ticks.size());
    EXPECT_GE(ticks.back() - start, count * interval - 0.001)
        << "ticks ran ahead of the schedule: the rate is above 120 Hz";
    double shortestGap = ticks.front() - start;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        shortestGap = std::min(shortestGap, ticks[i] - ticks[i - 1]);
    }
    EXPECT_LT(shortestGap, 0.0095) << "no two ticks came closer than " << shortestGap * 1000
                                   << " ms: the timer runs slower than 120 Hz";
}

TEST(QtMainLoop, PostWithinWaitsForTheNextPreciseTickAndRunsJustBeforeIt) {
    // Handed over from another thread while a precise timer runs: the work waits for the tick
    // due within the time allowed and runs right before that tick's own task, never earlier.
    QtMainLoop loop;
    const double interval = 1.0 / 120.0;
    const double start = loop.now();
    std::vector<std::string> order;
    std::vector<double> tickTimes;
    double heldRanAt = 0;
    std::atomic<bool> handOver{false};
    auto timer = loop.every(
        interval,
        [&] {
            tickTimes.push_back(loop.now());
            order.push_back("tick");
            if (tickTimes.size() == 3) {
                handOver = true;
            }
        },
        TimerPrecision::precise);
    std::thread poster([&] {
        while (!handOver) {
            std::this_thread::yield();
        }
        loop.postWithin(0.05, [&] {
            heldRanAt = loop.now();
            order.push_back("held");
        });
    });
    ASSERT_TRUE(runUntil([&] { return heldRanAt > 0 && tickTimes.size() >= 6; }));
    poster.join();
    timer.reset();
    const auto held = std::find(order.begin(), order.end(), "held");
    ASSERT_NE(held, order.end());
    ASSERT_NE(held + 1, order.end());
    EXPECT_EQ(*(held + 1), "tick") << "held work runs right before a tick";
    const auto ticksBefore = static_cast<double>(held - order.begin());
    // That tick was scheduled for `ticksBefore + 1` intervals after the start; a timer may be
    // late but never early, and the held work never runs before its tick.
    EXPECT_GE(heldRanAt - start, (ticksBefore + 1) * interval - 0.001);
}

TEST(QtMainLoop, PostWithinRunsWhenNoTickComes) {
    // With no precise timer, with a tick later than allowed, and with the only timer halted
    // (suspended, stopped or destroyed by its own task) after the work was held for it, the work
    // still runs, in the order it was handed over.
    enum class Case { noTimer, tickTooLate, suspended, stopped, destroyed };
    for (const Case c :
         {Case::noTimer, Case::tickTooLate, Case::suspended, Case::stopped, Case::destroyed}) {
        SCOPED_TRACE(static_cast<int>(c));
        QtMainLoop loop;
        std::vector<int> ran;
        std::unique_ptr<RepeatingTimer> timer;
        const auto handOver = [&] {
            for (int i = 0; i < 3; ++i) {
                loop.postWithin(0.05, [&ran, i] { ran.push_back(i); });
            }
        };
        if (c == Case::noTimer) {
            handOver();
        } else if (c == Case::tickTooLate) {
            timer = loop.every(
                3600, [] {}, TimerPrecision::precise);
            handOver();
        } else {
            timer = loop.every(
                0.005,
                [&] {
                    if (!ran.empty() || timer == nullptr) {
                        return;
                    }
                    handOver();
                    if (c == Case::suspended) {
                        EXPECT_TRUE(timer->suspend());
                    } else if (c == Case::stopped) {
                        timer->stop();
                    } else {
                        timer.reset();
                    }
                },
                TimerPrecision::precise);
        }
        ASSERT_TRUE(runUntil([&] { return ran.size() == 3; }, 3000));
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    }
}

TEST(QtMainLoop, HeldWorkThatHaltsTheTimerTakesTheTicksPlace) {
    // Held work that suspends or stops the timer, or suspends and resumes it (a fresh phase),
    // leaves that tick without its task, as if the work had run before the tick fell due.
    enum class Case { suspend, stop, restart };
    for (const Case c : {Case::suspend, Case::stop, Case::restart}) {
        SCOPED_TRACE(static_cast<int>(c));
        QtMainLoop loop;
        int ticks = 0;
        bool heldRan = false;
        int ticksWhenHeldRan = -1;
        double heldAt = 0;
        double firstTickAfterHeld = 0;
        std::unique_ptr<RepeatingTimer> timer;
        timer = loop.every(
            1.0 / 120.0,
            [&] {
                if (heldRan && firstTickAfterHeld == 0) {
                    firstTickAfterHeld = loop.now();
                }
                if (++ticks != 2) {
                    return;
                }
                loop.postWithin(0.05, [&] {
                    heldRan = true;
                    heldAt = loop.now();
                    ticksWhenHeldRan = ticks;
                    if (c == Case::stop) {
                        timer->stop();
                    } else {
                        timer->suspend();
                    }
                    if (c == Case::restart) {
                        timer->resume();
                    }
                });
            },
            TimerPrecision::precise);
        ASSERT_TRUE(runUntil([&] { return heldRan; }));
        EXPECT_EQ(ticksWhenHeldRan, 2);
        if (c == Case::restart) {
            // The restarted timer goes on ticking, its first tick a whole interval later.
            ASSERT_TRUE(runUntil([&] { return ticks >= 4; }));
            EXPECT_GE(firstTickAfterHeld - heldAt, 1.0 / 120.0 - 0.001);
        } else {
            bool later = false;
            loop.after(0.1, [&] { later = true; });
            ASSERT_TRUE(runUntil([&] { return later; }));
            EXPECT_EQ(ticks, 2) << "the tick that carried the work ran its task anyway";
        }
    }
}

TEST(QtMainLoop, WorkPendingWhenTheLoopIsDestroyedIsDropped) {
    bool ran = false;
    {
        QtMainLoop loop;
        loop.post([&] { ran = true; });
        loop.after(0.0, [&] { ran = true; });
        loop.postWithin(0.0, [&] { ran = true; });
    }
    {
        // Held for a tick that never comes: the timer outlives the loop.
        std::unique_ptr<RepeatingTimer> timer;
        {
            QtMainLoop loop;
            timer = loop.every(
                3600, [] {}, TimerPrecision::precise);
            loop.postWithin(7200, [&] { ran = true; });
        }
        timer.reset();
    }
    bool marker = false;
    QTimer::singleShot(20, [&] { marker = true; });
    ASSERT_TRUE(runUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace hovrin
