#include "app/Platform/linux/probe/AtspiAccessibility.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/ScriptedCursor.h"
#include "app/Platform/sim/ScriptedOwnWindows.h"
#include "app/Services/ClickableProbe.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace hovrin {
namespace {

// No accessibility bus anywhere: no X display to read its address from, no variable naming
// it, and a session bus address where nothing listens. (This runs in a process of its own:
// libatspi's connection state is the process's.)
TEST(AtspiWithoutBusTest, EveryCheckFallsBackToTheCursor) {
    const std::string nowhere = ::testing::TempDir() + "hovrin-no-bus-here";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere).c_str(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    unsetenv("DISPLAY");

    AtspiAccessibility accessibility;
    accessibility.setMessagingTimeout(0.15f);
    const ElementAtPosition found = accessibility.elementAtPosition({100, 100});
    EXPECT_EQ(found.element, nullptr);
    EXPECT_EQ(found.error, AccessibilityError::apiDisabled);
    EXPECT_EQ(accessibility.applicationName(1), std::nullopt);

    ManualMainLoop loop;
    ScriptedOwnWindows windows;
    ScriptedCursor cursor{CursorKind::pointingHand};
    ClickableProbe probe(loop, windows, cursor, accessibility);
    std::optional<bool> answer;
    probe.check({100, 100}, [&](bool clickable) { answer = clickable; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        loop.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answer, true);
    EXPECT_EQ(probe.describe({100, 100}), "no element (the AT-SPI bus is not reachable)");
}

} // namespace
} // namespace hovrin
