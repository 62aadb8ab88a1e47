#pragma once

// Header-only, as ChildProcess.h is, for the same reason.

#include <cerrno>
#include <chrono>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace hovrin::test {

// Daemons a test starts through others (the accessibility bus daemon and the registry, started
// by the launcher and by that daemon) outlive their parents by a moment when the test stops
// them; this process adopts them while the reaper lives and reaps them, for five seconds at
// most, when it goes, so none is left for init to collect.
class OrphanReaper {
public:
    OrphanReaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~OrphanReaper() {
        reap();
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    OrphanReaper(const OrphanReaper&) = delete;
    OrphanReaper& operator=(const OrphanReaper&) = delete;

    // Waits until no child is left.
    static void reap() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const pid_t done = waitpid(-1, nullptr, WNOHANG);
            if (done < 0 && errno == ECHILD) {
                break;
            }
            if (done <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
};

} // namespace hovrin::test
