#pragma once

#include "../../support/ChildProcess.h"

#include <memory>
#include <string>

namespace hovrin::test {

// A dbus-daemon of the test's own with the session configuration (a Unix socket, no TCP).
// Killed when destroyed.
class PrivateSessionBus {
public:
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon and waits (at most 10 s) for its address. Returns null and sets
    // `error` when it cannot.
    static std::unique_ptr<PrivateSessionBus> start(std::string& error);

    // The address to connect to, "unix:path=...,guid=...".
    const std::string& address() const { return m_address; }

private:
    PrivateSessionBus(std::unique_ptr<ChildProcess> daemon, std::string address);

    std::unique_ptr<ChildProcess> m_daemon;
    std::string m_address;
};

} // namespace hovrin::test
