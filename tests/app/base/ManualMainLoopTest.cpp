/*
 * Pins down a main loop whose clock moves only when a test advances it. Work enters through
 * after(), every(), post() and watchInput() and waits until the test calls runPending() or
 * advance(). The first handles posted work and ready input without moving the clock; the second
 * also steps the clock from one due time to the next and runs the timers it meets. The tests cover
 * ordering and timing first, then timer handles and their lifetime, limits on endless work,
 * posting from other threads, and input read from a pipe.
 */
#include "app/Platform/sim/ManualMainLoop.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hovrin {
namespace {

// Records which task ran and at what clock reading.
struct Journal {
    // Both lists grow together, so entry i of times is the clock reading for entry i of events.
    std::vector<std::string> events;
    std::vector<double> times;

    MainLoop::Task note(ManualMainLoop& loop, std::string name) {
        // The task keeps a pointer to this journal and a reference to the loop, so both must be
        // alive when it runs. The name is moved into the closure and needs no outside owner.
        return [this, &loop, name = std::move(name)] {
            events.push_back(name);
            // Reads the clock when the task runs, not when it is made, which is how the tests see
            // due times.
            times.push_back(loop.now());
        };
    }
};

using Names = std::vector<std::string>;

// Due times are sums of doubles; compare them to the nanosecond.
void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Keeps the loop below within both lists. A failed ASSERT returns from this helper only, so
    // the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "entry " << i;
    }
}

TEST(ManualMainLoop, ClockStartsWhereAskedAndMovesOnlyOnAdvance) {
    ManualMainLoop defaultLoop;
    EXPECT_DOUBLE_EQ(defaultLoop.now(), 1000.0);
    ManualMainLoop loop(5.0);
    EXPECT_DOUBLE_EQ(loop.now(), 5.0);
    loop.advance(0.25);
    EXPECT_DOUBLE_EQ(loop.now(), 5.25);
    // A negative step is ignored, so the clock cannot run backwards.
    loop.advance(-3.0);
    EXPECT_DOUBLE_EQ(loop.now(), 5.25);
    loop.runPending();
    EXPECT_DOUBLE_EQ(loop.now(), 5.25);
}

TEST(ManualMainLoop, RunsTimersInDueOrderAtTheirDueTimes) {
    ManualMainLoop loop(0.0);
    Journal journal;
    loop.after(0.3, journal.note(loop, "c"));
    loop.after(0.1, journal.note(loop, "a"));
    loop.after(0.2, journal.note(loop, "b"));
    loop.after(0.2, journal.note(loop, "b2")); // same time: scheduling order
    loop.after(0.5, journal.note(loop, "late"));

    // The end of the window is included: "c" is due at exactly 0.3 and runs in this call. "late"
    // at 0.5 is the one left pending.
    loop.advance(0.3);
    EXPECT_EQ(journal.events, (Names{"a", "b", "b2", "c"}));
    expectTimes(journal.times, {0.1, 0.2, 0.2, 0.3});
    EXPECT_EQ(loop.pendingCount(), 1u);

    // 0.3 + 0.19 = 0.49 falls short of the 0.5 timer; the further 0.01 reaches it.
    loop.advance(0.19);
    EXPECT_EQ(journal.events.size(), 4u);
    loop.advance(0.01);
    EXPECT_EQ(journal.events.back(), "late");
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ManualMainLoop, PostedWorkWaitsForTheLoopAndRunsBeforeTimersDueNow) {
    ManualMainLoop loop(0.0);
    Journal journal;
    // Scheduled before the posts and due at once, yet it runs after them.
    loop.after(0.0, journal.note(loop, "timer"));
    loop.post(journal.note(loop, "posted1"));
    loop.post(journal.note(loop, "posted2"));
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(loop.pendingCount(), 3u);

    // Runs the posted work in order but leaves the timer queued, although it is already due.
    loop.runPending();
    EXPECT_EQ(journal.events, (Names{"posted1", "posted2"}));

    // A step of zero leaves the clock where it is but still runs timers that are due.
    loop.advance(0.0);
    EXPECT_EQ(journal.events, (Names{"posted1", "posted2", "timer"}));
}

TEST(ManualMainLoop, WorkScheduledDuringAnAdvanceRunsWhenDueInsideTheWindow) {
    ManualMainLoop loop(0.0);
    Journal journal;
    // Delays set inside a task count from that task's due time, 0.1, not from the end of the
    // window at 0.4. So 0.1 + 0.2 = 0.3 falls inside this advance and 0.1 + 0.5 = 0.6 falls
    // outside.
    loop.after(0.1, [&] {
        // The extra call brackets run the journal task on the spot instead of scheduling it.
        journal.note(loop, "first")();
        loop.after(0.2, journal.note(loop, "nested-inside"));  // due 0.3
        loop.after(0.5, journal.note(loop, "nested-outside")); // due 0.6
        // Runs before the clock moves on to the next timer, so it is recorded at 0.1 and ahead of
        // "second".
        loop.post(journal.note(loop, "posted-by-timer"));
    });
    loop.after(0.2, journal.note(loop, "second"));

    loop.advance(0.4);
    EXPECT_EQ(journal.events, (Names{"first", "posted-by-timer", "second", "nested-inside"}));
    expectTimes(journal.times, {0.1, 0.1, 0.2, 0.3});
    // The clock ends at the requested time, not at 0.3 where the last task ran.
    EXPECT_DOUBLE_EQ(loop.now(), 0.4);

    loop.advance(0.2);
    EXPECT_EQ(journal.events.back(), "nested-outside");
    EXPECT_DOUBLE_EQ(journal.times.back(), 0.6);
}

TEST(ManualMainLoop, RepeatingTimerInterleavesWithOneShotsAndDoesNotDrift) {
    ManualMainLoop loop(0.0);
    Journal journal;
    // The handle has to be kept in a variable, because destroying it stops the timer.
    auto timer = loop.every(0.1, journal.note(loop, "tick"));
    loop.after(0.15, journal.note(loop, "once"));
    // The timer's second tick is scheduled when the first one runs, after this: equal times run
    // in scheduling order, so this goes first.
    loop.after(0.2, journal.note(loop, "at-tick"));

    loop.advance(0.3);
    EXPECT_EQ(journal.events, (Names{"tick", "once", "at-tick", "tick", "tick"}));
    expectTimes(journal.times, {0.1, 0.15, 0.2, 0.2, 0.3});

    // 120 Hz advanced in frame-sized steps for ten seconds: one tick per step, none lost to
    // rounding.
    ManualMainLoop frames(1000.0);
    int ticks = 0;
    auto frameTimer = frames.every(
        1.0 / 120.0, [&] { ++ticks; }, TimerPrecision::precise);
    // lastPrecision() reports the precision passed to the repeating timer just created.
    EXPECT_EQ(frames.lastPrecision(), TimerPrecision::precise);
    for (int step = 1; step <= 1200; ++step) {
        frames.advance(1.0 / 120.0);
        ASSERT_EQ(ticks, step);
    }
}

TEST(ManualMainLoop, StoppedOrDestroyedTimerNeverFiresAgain) {
    struct Case {
        const char* name;
        bool destroy; // destroy the handle rather than call stop()
    };
    for (const Case& c : {Case{"stop", false}, Case{"destroy", true}}) {
        SCOPED_TRACE(c.name);
        ManualMainLoop loop(0.0);
        int victimTicks = 0;
        // Ticks at 0.1 and would tick again at 0.2, but the task below ends it at that instant, so
        // one tick is counted out of the ten that fit in the advance.
        std::unique_ptr<RepeatingTimer> victim = loop.every(0.1, [&] { ++victimTicks; });
        // Due at the instant of the victim's second tick and scheduled before it, so it runs
        // first within the same advance.
        loop.after(0.2, [&] {
            if (c.destroy) {
                victim.reset();
            } else {
                victim->stop();
            }
        });
        loop.advance(1.0);
        EXPECT_EQ(victimTicks, 1);
        // A destroyed handle is a null pointer by now, so only the stopped timer can be asked for
        // its state.
        if (!c.destroy) {
            EXPECT_FALSE(victim->isActive());
        }
        // The tick that was already queued for the dead timer must not be counted as pending work.
        EXPECT_EQ(loop.pendingCount(), 0u);
    }
}

TEST(ManualMainLoop, TimerMayStopOrDestroyItselfFromItsOwnTask) {
    ManualMainLoop loop(0.0);
    int ticks = 0;
    // Declared before it is assigned, so that the task can capture the handle by reference and
    // reach it later.
    std::unique_ptr<RepeatingTimer> timer;
    timer = loop.every(0.1, [&] {
        if (++ticks == 3) {
            // The handle is destroyed while its own task is still running, so the loop must not
            // rely on it once the task returns. Ten intervals fit in the advance, but ticking ends
            // at three.
            timer.reset();
        }
    });
    loop.advance(1.0);
    EXPECT_EQ(ticks, 3);

    int stopTicks = 0;
    std::unique_ptr<RepeatingTimer> stopping;
    stopping = loop.every(0.1, [&] {
        ++stopTicks;
        // Stopping from inside the task also prevents the next tick, and the handle remains usable
        // for isActive().
        stopping->stop();
    });
    EXPECT_TRUE(stopping->isActive());
    loop.advance(1.0);
    EXPECT_EQ(stopTicks, 1);
    EXPECT_FALSE(stopping->isActive());
}

TEST(ManualMainLoop, TimerHandleOutlivingTheLoopIsHarmless) {
    std::unique_ptr<RepeatingTimer> timer;
    {
        // The loop dies first here. The handle keeps its own active flag, and stop() has to change
        // it without reaching into the destroyed loop.
        ManualMainLoop loop;
        timer = loop.every(1.0, [] {});
    }
    EXPECT_TRUE(timer->isActive());
    timer->stop();
    EXPECT_FALSE(timer->isActive());
}

TEST(ManualMainLoop, NonPositiveIntervalIsBoundedNotAHang) {
    ManualMainLoop loop(0.0);
    long ticks = 0;
    auto timer = loop.every(0.0, [&] { ++ticks; });
    // 0.001 / 1e-6 = 1000 ticks; the bounds below leave one tick either way for rounding.
    loop.advance(0.001);
    // Clamped to the minimum step: about 0.001 / 1e-6 ticks, and above all a finite number.
    EXPECT_GE(ticks, 999);
    EXPECT_LE(ticks, 1001);
}

TEST(ManualMainLoop, SelfReschedulingWithoutDelayThrowsInsteadOfHanging) {
    ManualMainLoop loop(0.0);
    loop.setTaskLimit(10'000);
    std::function<void()> again;
    // Each run queues another at the same clock time, so the clock can never move on to 1.0. The
    // task limit is what ends the call, by an exception.
    again = [&] { loop.after(0.0, again); };
    loop.after(0.0, again);
    EXPECT_THROW(loop.advance(1.0), std::runtime_error);

    ManualMainLoop posting(0.0);
    posting.setTaskLimit(10'000);
    std::function<void()> repost;
    // The same trap without timers: runPending() also takes work posted by the tasks it is
    // running, so the queue never empties.
    repost = [&] { posting.post(repost); };
    posting.post(repost);
    EXPECT_THROW(posting.runPending(), std::runtime_error);

    // The limit counts tasks in one call, not in the loop's lifetime.
    ManualMainLoop busy(0.0);
    busy.setTaskLimit(100);
    int ticks = 0;
    auto timer = busy.every(0.01, [&] { ++ticks; });
    for (int second = 0; second < 5; ++second) {
        // The five calls run 250 tasks in total, well over the limit of 100, but no single call
        // exceeds it.
        busy.advance(0.5); // 50 ticks each
    }
    EXPECT_EQ(ticks, 250);
}

TEST(ManualMainLoop, PostFromOtherThreadsIsSafeAndNothingIsLost) {
    ManualMainLoop loop(0.0);
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    int ran = 0; // touched only on this thread, inside runPending()
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                // Clock reads are mixed in with the posts, so now() is also called from other
                // threads while the loop is being drained.
                loop.post([&] { ++ran; });
                (void)loop.now();
            }
        });
    }
    // Drain while posting goes on; each pass is bounded by what was posted so far.
    for (int pass = 0; pass < 100 && ran < threads * perThread; ++pass) {
        loop.runPending();
    }
    for (auto& poster : posters) {
        poster.join();
    }
    // The passes above may end before the writers have posted everything. After the joins nothing
    // more can arrive, so this call collects the rest.
    loop.runPending();
    EXPECT_EQ(ran, threads * perThread);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ManualMainLoop, WatchedInputIsTakenWheneverPostedWorkWouldRun) {
    int fds[2] = {-1, -1};
    // Non-blocking, so a read from the empty pipe returns at once instead of hanging the test.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    ManualMainLoop loop;
    std::vector<std::string> taken;
    // Makes one read per call. A call without input adds an empty string, so a needless call would
    // show up in the list.
    const auto drain = [&] {
        char bytes[16];
        const ssize_t n = ::read(fds[0], bytes, sizeof bytes);
        taken.push_back(n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : "");
    };
    auto watch = loop.watchInput(fds[0], 0.01, drain);
    ASSERT_NE(watch, nullptr);
    // The lambda returns nothing, as ASSERT macros require. A write that fails ends only the
    // lambda, not the test.
    const auto write = [&](const char* text) {
        ASSERT_GT(::write(fds[1], text, std::strlen(text)), 0);
    };

    loop.runPending();
    EXPECT_TRUE(taken.empty()) << "taken with no input";
    write("a");
    loop.runPending();
    write("b");
    // advance() takes waiting input just as runPending() does.
    loop.advance(1.0);
    // Input that a task's own work produces is taken in the same call.
    loop.post([&] { write("c"); });
    loop.runPending();
    EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c"}));

    // Pausing does not discard input: "d" stays in the pipe through the advance and is taken after
    // resume().
    watch->pause();
    write("d");
    loop.advance(1.0);
    EXPECT_EQ(taken.size(), 3u) << "taken while paused";
    watch->resume();
    loop.runPending();
    EXPECT_EQ(taken.back(), "d");

    write("e");
    // Destroying the handle ends the watch, so "e" is never read. It also happens before the
    // descriptors are closed, which keeps the loop from watching a closed one.
    watch.reset();
    loop.advance(1.0);
    EXPECT_EQ(taken.size(), 4u) << "taken after the watch was dropped";
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace hovrin
