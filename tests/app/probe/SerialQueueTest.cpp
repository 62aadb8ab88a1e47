/*
 * Checks a serial task queue from outside: the order and thread of its tasks, a blocking call made
 * from within the queue, and destruction with work still waiting. The variables that tasks write
 * to either outlive the queue or are used by tasks that sync() has already waited for.
 */
#include "app/Platform/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueueTest, RunsTasksInOrderOnOneOtherThread) {
    SerialQueue queue("test.queue");
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // sync() waits for everything queued before it.
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<std::size_t>(i)], threads.front());
    }
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(SerialQueueTest, SyncFromTheQueueItselfRunsAtOnce) {
    SerialQueue queue("test.queue");
    const int result = queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        // A nested sync() that waited its turn would deadlock, because the outer task occupies the
        // queue's thread. Run inline it yields 3, and 3 + 1 gives 4.
        return queue.sync([] { return 3; }) + 1;
    });
    EXPECT_EQ(result, 4);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, DestructionFinishesTheRunningTaskAndDropsTheRest) {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    {
        SerialQueue queue("test.queue");
        for (int i = 0; i < 5; ++i) {
            queue.async([&] {
                ++started;
                std::this_thread::sleep_for(30ms);
                ++finished;
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Without this wait the queue could be destroyed before a task began, leaving both counts
        // at 0. The 5 s limit keeps a stuck queue from hanging the test.
        while (started.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(finished.load(), 1);
}

} // namespace
} // namespace hovrin
