#pragma once

#include "../../support/ChildProcess.h"

#include <memory>
#include <string>

namespace hovrin::test {

// at-spi-bus-launcher on a private session bus, owning org.a11y.Bus before any client asks for
// that name. A client that asks first makes the bus start a launcher of its own; the two race
// for the name and for the display's AT_SPI_BUS property, and an application and a screen
// reader can then end up on different accessibility buses. Stopped when destroyed.
class AccessibilityBus {
public:
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Starts `launcher` with the test's environment, which must name the session bus and the
    // display, and waits (at most 10 s) until it owns the name. Returns null and sets `error`
    // when it cannot.
    static std::unique_ptr<AccessibilityBus>
    start(const std::string& launcher, const std::string& sessionBusAddress, std::string& error);

private:
    explicit AccessibilityBus(std::unique_ptr<ChildProcess> launcher);

    std::unique_ptr<ChildProcess> m_launcher;
};

} // namespace hovrin::test
