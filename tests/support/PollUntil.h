#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace hovrin::test {

// Polls `done` every 50 ms for at most `limit`, without an event loop (for tests that watch
// another process); whether it held.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

} // namespace hovrin::test
