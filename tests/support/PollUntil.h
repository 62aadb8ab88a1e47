#pragma once

// Header-only, as ChildProcess.h is: the end-to-end suites compile it without a library.

#include <chrono>
#include <functional>
#include <thread>

namespace hovrin::test {

// Polls `done` every `interval` for at most `limit`; whether it held. For tests that watch
// another process (a file it writes, a window it shows) and run no event loop of their own.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(interval);
    }
    return done();
}

} // namespace hovrin::test
