#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace hovrin::test {

// A dbus-daemon of the test's own with the session configuration (a Unix socket, no TCP).
// Killed when destroyed.
class PrivateSessionBus {
public:
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon and waits (at most 10 s) for its address. Returns null and sets
    // `error` when it cannot.
    static std::unique_ptr<PrivateSessionBus> start(std::string& error);

    // The address to connect to, "unix:path=...,guid=...".
    const std::string& address() const { return m_address; }

private:
    PrivateSessionBus(pid_t pid, std::string address);

    pid_t m_pid;
    std::string m_address;
};

} // namespace hovrin::test
