#pragma once

// Header-only, as ChildProcess.h is.

#include <cerrno>
#include <chrono>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace hovrin::test {

// The accessibility bus daemon and the registry are started by the launcher and by that
// daemon, and outlive their parents by a moment when the test stops them; this process adopts
// them while it lives and reaps them at the end (at most 5 s), so none is left for init to
// collect. Declare it first, so that it reaps after everything else has been stopped.
class OrphanReaper {
public:
    OrphanReaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~OrphanReaper() {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            const pid_t done = waitpid(-1, nullptr, WNOHANG);
            if (done < 0 && errno == ECHILD) {
                break;
            }
            if (done <= 0) {
                std::this_thread::sleep_for(10ms);
            }
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    OrphanReaper(const OrphanReaper&) = delete;
    OrphanReaper& operator=(const OrphanReaper&) = delete;
};

} // namespace hovrin::test
