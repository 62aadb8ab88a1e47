#include "AccessibleDesktop.h"

#include "ScreenReader.h"
#include "support/PrivateHome.h"
#include "support/ToolCheck.h"

#include <cstdlib>
#include <unistd.h>

#ifndef HOVRIN_ATSPI_BUS_LAUNCHER
#error "HOVRIN_ATSPI_BUS_LAUNCHER must name at-spi-bus-launcher (empty when it was not found)"
#endif

namespace hovrin::test {

AccessibleDesktop::AccessibleDesktop(const std::string& name) : runtime(name) {}

AccessibleDesktop* AccessibleDesktop::install(const std::string& name) {
    return static_cast<AccessibleDesktop*>(
        testing::AddGlobalTestEnvironment(new AccessibleDesktop(name)));
}

std::optional<std::string> AccessibleDesktop::unavailable() {
    if (const auto missing = firstMissing({"Xvfb", "dbus-daemon"})) {
        return *missing + " is not installed";
    }
    const std::string launcher = HOVRIN_ATSPI_BUS_LAUNCHER;
    if (launcher.empty() || access(launcher.c_str(), X_OK) != 0) {
        return "at-spi-bus-launcher is not installed (package at-spi2-core)";
    }
    return std::nullopt;
}

void AccessibleDesktop::TearDown() {
    launcher.reset();
    bus.reset();
    server.reset();
    reaper.reset();
}

bool AccessibleDesktop::start() {
    if (connected || !error.empty()) {
        return connected;
    }
    reaper = std::make_unique<OrphanReaper>();
    server = XvfbServer::start(error);
    bus = server ? PrivateSessionBus::start(error) : nullptr;
    if (!bus) {
        return false;
    }
    std::filesystem::create_directories(runtime.path());
    // libatspi in this process finds the accessibility bus through these.
    setenv("DISPLAY", server->displayName().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    launcher = AccessibilityBus::start(HOVRIN_ATSPI_BUS_LAUNCHER, bus->address(), error);
    connected = launcher && ScreenReader::connect();
    if (launcher && !connected) {
        error = "cannot connect to the accessibility bus";
    }
    return connected;
}

ChildProcess::Environment
AccessibleDesktop::applicationEnvironment(const std::filesystem::path& root) const {
    ChildProcess::Environment environment = privateHome(root);
    environment.insert(environment.end(), {{"DISPLAY", server->displayName()},
                                           {"DBUS_SESSION_BUS_ADDRESS", bus->address()},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                           {"HOVRIN_MOTION_SOURCE", "none"}});
    return environment;
}

} // namespace hovrin::test
