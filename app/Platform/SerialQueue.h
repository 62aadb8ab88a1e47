#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace hovrin {

// Work that must not run on the main thread, run one task after another in the order given,
// on one worker thread of its own. The thread starts with the first task.
class SerialQueue {
public:
    using Task = std::function<void()>;

    // `label` names the thread (the system keeps its first 15 characters).
    explicit SerialQueue(std::string label);
    // Lets the task running now finish, drops the ones still waiting and joins the thread.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues the task and returns at once; false (the task dropped) once the queue is being
    // destroyed. Safe from any thread.
    bool async(Task task);

    // Runs `work` on the queue after the tasks already queued and returns its result; called
    // from the queue's own thread it runs at once instead of waiting for itself. Throws
    // std::logic_error when the queue is being destroyed.
    template <typename Work> auto sync(Work work) -> std::invoke_result_t<Work&> {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            runAndWait([&] { work(); });
        } else {
            std::optional<Result> result;
            runAndWait([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    // Whether the caller runs on the queue's thread.
    bool isCurrent() const;

    const std::string& label() const { return m_label; }

private:
    void runAndWait(const std::function<void()>& work);
    void run();

    std::string m_label;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::thread::id m_workerId;
    std::thread m_worker;
};

} // namespace hovrin
