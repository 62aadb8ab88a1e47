#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/sim/ManualMainLoop.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hovrin::motiontest {

// Runs posted work until `done` holds or two seconds of real time pass. The bound keeps a lost
// datagram from hanging the test; a healthy loopback needs well under a millisecond.
inline bool runUntil(ManualMainLoop& loop, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        loop.runPending();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Connection notices as they arrive, from whichever thread.
class RecordingDelegate : public HeadphoneMotionManagerDelegate {
public:
    void headphoneMotionManagerDidConnect() override { add("connected"); }
    void headphoneMotionManagerDidDisconnect() override { add("disconnected"); }

    std::vector<std::string> notices() const {
        std::lock_guard lock(m_mutex);
        return m_notices;
    }
    void add(std::string notice) {
        std::lock_guard lock(m_mutex);
        m_notices.push_back(std::move(notice));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_notices;
};

} // namespace hovrin::motiontest
