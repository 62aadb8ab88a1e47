/*
 * Starts a display server and a session bus, then describes both to the application as environment
 * variables. start must have returned true before applicationEnvironment is called, since that
 * dereferences both.
 */
#include "PrivateDesktop.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace hovrin::test {

bool PrivateDesktop::start(std::string& error) {
    server = XvfbServer::start(error);
    // Without a server the bus is not tried, so error keeps the server's message.
    bus = server ? PrivateSessionBus::start(error) : nullptr;
    return bus != nullptr;
}

ChildProcess::Environment
PrivateDesktop::applicationEnvironment(const std::filesystem::path& config,
                                       const std::string& motionSource) const {
    return {{"DISPLAY", server->displayName()},
            {"XDG_CONFIG_HOME", config.string()},
            {"DBUS_SESSION_BUS_ADDRESS", bus->address()},
            {"HOVRIN_MOTION_SOURCE", motionSource},
            {"QT_QPA_PLATFORM", "xcb"}};
}

void writeOnboardedPreferences(const std::filesystem::path& config) {
    std::filesystem::create_directories(config / "hovrin");
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(config / "hovrin" / "preferences.json") << nlohmann::json{
        {"Hovrin.settings.v1", R"({"version": 3, "hasCompletedOnboarding": true})"}};
}

} // namespace hovrin::test
