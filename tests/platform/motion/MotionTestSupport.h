#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/sim/ManualMainLoop.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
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

// A scratch directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hovrin-motion-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path write(const std::string& name, const std::string& contents) const {
        const auto path = m_path / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace hovrin::motiontest
