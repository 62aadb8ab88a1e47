#include "app/Platform/linux/base/QtMainLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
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

TEST(QtMainLoop, AWaitLongerThanQtsTimersCountIsNeitherDroppedNorCutShort) {
    // QTimer takes an int of milliseconds. 2^31 ms turned negative ("Timers cannot have
    // negative intervals") and never ran; 2^32 ms + 5 ms wrapped to 5 ms and ran at once.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            warnings.push_back(message.toStdString());
        });
    QtMainLoop loop;
    std::vector<std::string> ran;
    loop.after(2147483.648, [&] { ran.push_back("2^31 ms"); });
    loop.after(4294967.301, [&] { ran.push_back("2^32 ms + 5 ms"); });
    loop.after(std::numeric_limits<double>::infinity(), [&] { ran.push_back("forever"); });
    bool later = false;
    loop.after(0.1, [&] { later = true; });
    const bool markerRan = runUntil([&] { return later; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(markerRan);
    EXPECT_EQ(ran, std::vector<std::string>{});
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST(QtMainLoop, ALongWaitTakenInStepsFiresWhenDueAndInOrder) {
    // With 10 ms steps, waits of 50 and 30 ms are each re-armed until due: neither fires at its
    // first step, and the shorter still comes first.
    QtMainLoop loop(std::chrono::milliseconds(10));
    const double start = loop.now();
    std::vector<std::string> order;
    double longFiredAt = 0;
    loop.after(0.05, [&] {
        order.push_back("50 ms");
        longFiredAt = loop.now();
    });
    loop.after(0.03, [&] { order.push_back("30 ms"); });
    loop.after(0.005, [&] { order.push_back("5 ms"); });
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"5 ms", "30 ms", "50 ms"}));
    // A lower bound only: a timer may fire late on a loaded machine, never early.
    EXPECT_GE(longFiredAt - start, 0.05 - 0.001);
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

// A pipe whose read end a watch can look at; the task drains it.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    int readEnd() const { return m_fds[0]; }
    void write() const { EXPECT_EQ(::write(m_fds[1], "x", 1), 1); }
    void drain() const {
        char bytes[64];
        while (::read(m_fds[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

TEST(QtMainLoop, InputRidesAPreciseTimerThatTicksOftenEnough) {
    // Written just after a tick, the input waits for the next one and is taken right before
    // that tick's own task, never earlier: the loop did not wake for it.
    QtMainLoop loop;
    Pipe pipe;
    const double interval = 0.1;
    std::vector<std::string> order;
    std::vector<double> tickTimes;
    double inputAt = 0;
    const auto watch = loop.watchInput(pipe.readEnd(), 0.5, [&] {
        pipe.drain();
        inputAt = loop.now();
        order.push_back("input");
    });
    ASSERT_NE(watch, nullptr);
    const double start = loop.now();
    auto timer = loop.every(
        interval,
        [&] {
            tickTimes.push_back(loop.now());
            order.push_back("tick");
            if (tickTimes.size() == 1) {
                pipe.write();
            }
        },
        TimerPrecision::precise);
    ASSERT_TRUE(runUntil([&] { return inputAt > 0 && tickTimes.size() >= 3; }));
    timer.reset();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"tick", "input", "tick", "tick"}));
    // The second tick was due two intervals after the start; a timer may be late but never
    // early, and input taken as it came would be taken right after the first.
    EXPECT_GE(inputAt - start, 2 * interval - 0.001) << "taken before its tick";
}

TEST(QtMainLoop, InputWakesTheLoopWhenNoTickComesInTime) {
    // With no precise timer, with one ticking less often than the watch must answer, and with
    // the only timer halted (suspended, stopped or destroyed by its own task), input is taken
    // as it comes.
    enum class Case { noTimer, tickTooLate, suspended, stopped, destroyed };
    for (const Case c :
         {Case::noTimer, Case::tickTooLate, Case::suspended, Case::stopped, Case::destroyed}) {
        SCOPED_TRACE(static_cast<int>(c));
        QtMainLoop loop;
        Pipe pipe;
        int taken = 0;
        const auto watch = loop.watchInput(pipe.readEnd(), 0.05, [&] {
            pipe.drain();
            ++taken;
        });
        std::unique_ptr<RepeatingTimer> timer;
        if (c == Case::noTimer) {
            pipe.write();
        } else if (c == Case::tickTooLate) {
            timer = loop.every(
                3600, [] {}, TimerPrecision::precise);
            pipe.write();
        } else {
            timer = loop.every(
                0.005,
                [&] {
                    if (c == Case::suspended) {
                        EXPECT_TRUE(timer->suspend());
                    } else if (c == Case::stopped) {
                        timer->stop();
                    } else {
                        timer.reset();
                    }
                    pipe.write();
                },
                TimerPrecision::precise);
        }
        ASSERT_TRUE(runUntil([&] { return taken == 1; }, 3000));
    }
}

TEST(QtMainLoop, APausedWatchTakesNothingUntilResumed) {
    for (const bool riding : {false, true}) {
        SCOPED_TRACE(riding ? "riding a timer" : "on its own");
        QtMainLoop loop;
        Pipe pipe;
        int taken = 0;
        const auto watch = loop.watchInput(pipe.readEnd(), 0.05, [&] {
            pipe.drain();
            ++taken;
        });
        const auto timer = riding ? loop.every(
                                        0.005, [] {}, TimerPrecision::precise)
                                  : nullptr;
        watch->pause();
        pipe.write();
        bool later = false;
        loop.after(0.1, [&] { later = true; });
        ASSERT_TRUE(runUntil([&] { return later; }));
        EXPECT_EQ(taken, 0);
        watch->resume();
        ASSERT_TRUE(runUntil([&] { return taken == 1; }));
    }
}

TEST(QtMainLoop, InputThatHaltsTheTimerTakesTheTicksPlace) {
    // Input that suspends or stops the timer it rides, or suspends and resumes it (a fresh
    // phase), leaves that tick without its task, as if the input had come before the tick.
    enum class Case { suspend, stop, restart };
    for (const Case c : {Case::suspend, Case::stop, Case::restart}) {
        SCOPED_TRACE(static_cast<int>(c));
        QtMainLoop loop;
        Pipe pipe;
        int ticks = 0;
        int ticksWhenTaken = -1;
        double takenAt = 0;
        double firstTickAfter = 0;
        std::unique_ptr<RepeatingTimer> timer;
        const auto watch = loop.watchInput(pipe.readEnd(), 0.05, [&] {
            pipe.drain();
            takenAt = loop.now();
            ticksWhenTaken = ticks;
            if (c == Case::stop) {
                timer->stop();
            } else {
                timer->suspend();
            }
            if (c == Case::restart) {
                timer->resume();
            }
        });
        timer = loop.every(
            1.0 / 120.0,
            [&] {
                if (takenAt > 0 && firstTickAfter == 0) {
                    firstTickAfter = loop.now();
                }
                if (++ticks == 2) {
                    pipe.write();
                }
            },
            TimerPrecision::precise);
        ASSERT_TRUE(runUntil([&] { return takenAt > 0; }));
        EXPECT_EQ(ticksWhenTaken, 2);
        if (c == Case::restart) {
            // The restarted timer goes on ticking, its first tick a whole interval later.
            ASSERT_TRUE(runUntil([&] { return ticks >= 4; }));
            EXPECT_GE(firstTickAfter - takenAt, 1.0 / 120.0 - 0.001);
        } else {
            bool later = false;
            loop.after(0.1, [&] { later = true; });
            ASSERT_TRUE(runUntil([&] { return later; }));
            EXPECT_EQ(ticks, 2) << "the tick that carried the input ran its task anyway";
        }
    }
}

TEST(QtMainLoop, WorkPendingWhenTheLoopIsDestroyedIsDropped) {
    bool ran = false;
    Pipe pipe;
    std::unique_ptr<InputWatch> watch;
    std::unique_ptr<RepeatingTimer> timer;
    {
        QtMainLoop loop;
        loop.post([&] { ran = true; });
        loop.after(0.0, [&] { ran = true; });
        // Both outlive the loop: input must not reach the watch, by itself or at a tick.
        watch = loop.watchInput(pipe.readEnd(), 0.05, [&] { ran = true; });
        timer = loop.every(
            0.005, [] {}, TimerPrecision::precise);
    }
    pipe.write();
    bool marker = false;
    QTimer::singleShot(50, [&] { marker = true; });
    ASSERT_TRUE(runUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace hovrin
