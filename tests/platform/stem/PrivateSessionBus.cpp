/*
 * Launches a dbus-daemon child process and hands out an object only once the daemon has reported
 * its address, so whoever holds one can connect right away.
 */
#include "PrivateSessionBus.h"

#include <chrono>

namespace hovrin::test {

PrivateSessionBus::PrivateSessionBus(std::unique_ptr<ChildProcess> daemon, std::string address)
    : m_daemon(std::move(daemon)), m_address(std::move(address)) {}

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(std::string& error) {
    auto daemon = ChildProcess::start({"dbus-daemon", "--session", "--print-address=1", "--nofork"},
                                      {}, error);
    if (!daemon) {
        return nullptr;
    }
    // The daemon prints its address and a newline once it takes connections.
    auto address = daemon->readLine(std::chrono::seconds(10));
    if (!address) {
        daemon->kill();
        error = "dbus-daemon did not print its address within 10 s";
        return nullptr;
    }
    // make_unique cannot reach the private constructor, so the object is built with new and owned
    // at once.
    return std::unique_ptr<PrivateSessionBus>(
        new PrivateSessionBus(std::move(daemon), std::move(*address)));
}

} // namespace hovrin::test
