/*
 * Launches the accessibility bus launcher as a child process and hands it out only once its
 * well-known name has an owner on the session bus. The wait polls over a D-Bus connection that is
 * opened and closed inside the helper, so nothing of it outlives start(). On success the child
 * moves into the returned object; when the wait fails, the local pointer drops it and the caller
 * gets null with an error text.
 */
#include "AccessibilityBus.h"

#include <chrono>
#include <dbus/dbus.h>
#include <thread>
#include <utility>

namespace hovrin::test {

namespace {

// Whether `name` gets an owner on the bus at `address` within `timeout`.
bool waitForBusName(const std::string& address, const char* name,
                    std::chrono::milliseconds timeout) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    // A connection opened by address has to register with the daemon before it may send anything
    // else.
    if (!connection || !dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        if (connection) {
            // libdbus wants a private connection closed before its last reference is dropped, here
            // and on the normal path.
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
        return false;
    }
    bool owned = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!owned && std::chrono::steady_clock::now() < deadline) {
        // With a null error argument, a failed query simply reads as not owned and is repeated
        // after 20 ms.
        owned = dbus_bus_name_has_owner(connection, name, nullptr);
        if (!owned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return owned;
}

} // namespace

AccessibilityBus::AccessibilityBus(std::unique_ptr<ChildProcess> launcher)
    : m_launcher(std::move(launcher)) {}

std::unique_ptr<AccessibilityBus> AccessibilityBus::start(const std::string& launcher,
                                                          const std::string& sessionBusAddress,
                                                          std::string& error) {
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::discarded();
    auto process = ChildProcess::spawn({launcher, "--launch-immediately"}, options, error);
    if (!process) {
        return nullptr;
    }
    if (!waitForBusName(sessionBusAddress, "org.a11y.Bus", std::chrono::seconds(10))) {
        error = "at-spi-bus-launcher did not take the name org.a11y.Bus on the private session "
                "bus within 10 s";
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<AccessibilityBus>(new AccessibilityBus(std::move(process)));
}

} // namespace hovrin::test
