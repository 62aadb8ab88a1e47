/*
 * Runs tasks on one worker thread: async appends under m_mutex and wakes run(), which takes them
 * from the front. The same mutex guards the stop flag and the worker's id.
 */
#include "app/Platform/SerialQueue.h"

#include <pthread.h>
#include <stdexcept>

namespace hovrin {

SerialQueue::SerialQueue(std::string label) : m_label(std::move(label)) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    // Joined without the mutex, which the worker must retake to see m_stopping and return.
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool SerialQueue::async(Task task) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) {
        return false;
    }
    m_tasks.push_back(std::move(task));
    if (!m_worker.joinable()) {
        // Started under the lock, so run() cannot take a task before m_workerId is set.
        m_worker = std::thread([this] { run(); });
        m_workerId = m_worker.get_id();
    }
    m_wake.notify_one();
    return true;
}

bool SerialQueue::isCurrent() const {
    std::lock_guard lock(m_mutex);
    return m_worker.joinable() && m_workerId == std::this_thread::get_id();
}

void SerialQueue::runAndWait(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    const bool queued = async([&] {
        work();
        // Signalled under the lock, so the waiter cannot return and destroy these locals while
        // they are in use.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    if (!queued) {
        throw std::logic_error("SerialQueue " + m_label + ": sync() while being destroyed");
    }
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::run() {
    pthread_setname_np(pthread_self(), m_label.substr(0, 15).c_str());
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping) {
            return;
        }
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // Unlocked so that the task itself may call async() or isCurrent().
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace hovrin
