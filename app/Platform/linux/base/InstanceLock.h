#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace hovrin {

// One Hovrin per user: an exclusive flock() on a file beside the preferences. Two instances
// would fight over the UDP port, the hot-key grabs, the media-player name and the tray, and
// each would write its whole preferences document over the other's. The lock sits with that
// document, so it works without a session bus or a runtime directory and keeps out every
// instance that would share the document, from any session or display; instances with
// configuration directories of their own (tests, a second user) do not exclude each other.
// The kernel drops the lock with the process, however it ends, so no stale lock outlives a
// crash.
class InstanceLock {
public:
    enum class Outcome {
        // This process holds the lock until the object goes.
        held,
        // Another process holds it: this one must leave everything alone.
        heldElsewhere,
        // No lock could be taken (a read-only or odd file system); see problem().
        unavailable,
    };

    // Creates the file (and its directories, private to the user) when missing. Never blocks.
    static InstanceLock acquire(const std::filesystem::path& file);
    // `instance.lock` beside the preferences file.
    static std::filesystem::path defaultPath();

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    Outcome outcome() const { return m_outcome; }
    // Why the lock is unavailable; empty otherwise.
    const std::string& problem() const { return m_problem; }
    // The process that holds the lock as it wrote itself into the file, when readable.
    std::optional<pid_t> holder() const { return m_holder; }

private:
    InstanceLock() = default;

    int m_fd = -1;
    Outcome m_outcome = Outcome::unavailable;
    std::string m_problem;
    std::optional<pid_t> m_holder;
};

} // namespace hovrin
