// The parts of the X11 backends that need no X server: wheel steps, the shortcut table, the
// device filter of the key idle time and the factory's failures.
#include "app/Platform/linux/x11/WheelStepAccumulator.h"
#include "app/Platform/linux/x11/X11Backends.h"
#include "app/Platform/linux/x11/X11InputEvents.h"
#include "app/Platform/linux/x11/X11KeyShortcuts.h"
#include "app/Platform/linux/x11/XTestKeyboardFilter.h"
#include "app/Platform/sim/ManualMainLoop.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace hovrin {
namespace {

TEST(WheelStepAccumulator, CarriesTheRemainderWithoutLoss) {
    WheelStepAccumulator wheel(50, 64);
    struct Step {
        std::int32_t pixels;
        int steps;
        std::int64_t pending;
    };
    const std::vector<Step> steps{
        {120, 2, 20}, {30, 1, 0},     {49, 0, 49}, {1, 1, 0},   {-49, 0, -49},
        {-1, -1, 0},  {-70, -1, -20}, {45, 0, 25}, {-25, 0, 0}, {0, 0, 0},
        {-50, -1, 0}, {7, 0, 7},      {7, 0, 14},  {7, 0, 21},  {29, 1, 0},
    };
    int total = 0;
    std::int64_t pixels = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(wheel.add(steps[i].pixels), steps[i].steps) << "call " << i;
        EXPECT_EQ(wheel.pending(), steps[i].pending) << "call " << i;
        total += steps[i].steps;
        pixels += steps[i].pixels;
    }
    // Nothing was lost along the way.
    EXPECT_EQ(total * 50 + wheel.pending(), pixels);
}

TEST(WheelStepAccumulator, LimitsOneCallAndKeepsTheRestPending) {
    WheelStepAccumulator wheel(50, 64);
    EXPECT_EQ(wheel.add(100 * 50 + 10), 64);
    EXPECT_EQ(wheel.pending(), 36 * 50 + 10);
    EXPECT_EQ(wheel.add(0), 36);
    EXPECT_EQ(wheel.pending(), 10);

    constexpr auto least = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(wheel.add(least), -64);
    EXPECT_EQ(wheel.pending(), std::int64_t{least} + 10 + 64 * 50);
}

TEST(X11KeyShortcuts, TableCoversTheSevenSystemKeys) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t flags;
        std::vector<unsigned long> modifiers;
        unsigned long key;
    };
    const std::vector<Case> cases{
        {126, 0xa40000, {}, XK_Super_L},
        {125, 0xa40000, {XK_Control_L}, XK_F7},
        {123, 0xa40000, {XK_Control_L, XK_Alt_L}, XK_Left},
        {124, 0xa40000, {XK_Control_L, XK_Alt_L}, XK_Right},
        {33, 0x100000, {XK_Alt_L}, XK_Left},
        {30, 0x100000, {XK_Alt_L}, XK_Right},
        {23, 0x120000, {}, XK_Print},
    };
    ASSERT_EQ(x11Shortcuts().size(), cases.size());
    for (const Case& c : cases) {
        const X11Shortcut* shortcut = findX11Shortcut(c.keyCode, c.flags);
        ASSERT_NE(shortcut, nullptr) << c.keyCode;
        EXPECT_EQ(shortcut->modifiers, c.modifiers) << c.keyCode;
        EXPECT_EQ(shortcut->key, c.key) << c.keyCode;
    }
}

TEST(X11KeyShortcuts, OnlyTheChordBitsOfTheMaskDecide) {
    // The numeric-pad and function bits belong to the arrow keys, not to the chord.
    ASSERT_NE(findX11Shortcut(126, 0x40000), nullptr);
    EXPECT_EQ(findX11Shortcut(126, 0x40000)->key, XK_Super_L);
    ASSERT_NE(findX11Shortcut(33, 0x100000 | 0x200000), nullptr);
    EXPECT_EQ(findX11Shortcut(33, 0x100000 | 0x200000)->key, XK_Left);
    // A different chord is a different request.
    EXPECT_EQ(findX11Shortcut(126, 0), nullptr);
    EXPECT_EQ(findX11Shortcut(126, 0x100000), nullptr);
    EXPECT_EQ(findX11Shortcut(23, 0x100000), nullptr);
    EXPECT_EQ(findX11Shortcut(33, 0x140000), nullptr);
    EXPECT_EQ(findX11Shortcut(0, 0), nullptr);
}

// The device table Xvfb lists once a second master ("second") has been added, as XInput2
// reports it: use 1 master pointer, 2 master keyboard, 3 slave pointer, 4 slave keyboard.
const std::vector<XInputDevice> recordedDevices{
    {2, 1, 3, "Virtual core pointer"},
    {3, 2, 2, "Virtual core keyboard"},
    {4, 3, 2, "Virtual core XTEST pointer"},
    {5, 4, 3, "Virtual core XTEST keyboard"},
    {6, 3, 2, "Xvfb mouse"},
    {7, 4, 3, "Xvfb keyboard"},
    {8, 1, 9, "second pointer"},
    {9, 2, 8, "second keyboard"},
    {10, 3, 8, "second XTEST pointer"},
    {11, 4, 9, "second XTEST keyboard"},
    {12, 5, 0, "floating XTEST keyboard"}, // floating slave: attached to no master
};

TEST(XTestKeyboardFilter, OwnDevicesAreTheXTestKeyboardOfOurMaster) {
    EXPECT_EQ(XTestKeyboardFilter::ownDevices(recordedDevices, 3), (std::vector<int>{5}));
    EXPECT_EQ(XTestKeyboardFilter::ownDevices(recordedDevices, 9), (std::vector<int>{11}));
    EXPECT_TRUE(XTestKeyboardFilter::ownDevices(recordedDevices, 2).empty());
}

TEST(XTestKeyboardFilter, RecordedRawKeyPressesCountByTheirSourceDevice) {
    const std::vector<int> own = XTestKeyboardFilter::ownDevices(recordedDevices, 3);
    struct Press {
        int sourceId;
        bool counts;
    };
    // Source devices of raw key presses seen on the master keyboards.
    const std::vector<Press> presses{
        {5, false}, // our own synthetic keys
        {7, true},  // the server's keyboard
        {11, true}, // another tool's XTest keyboard on another master
        {12, true},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(XTestKeyboardFilter::isUserKeyPress(p.sourceId, own), p.counts) << p.sourceId;
    }
}

TEST(X11Backends, FailsWithAClearMessageWhenNoServerAnswers) {
    // A display number nobody serves, found without leaving this machine's sockets.
    std::string name;
    for (int n = 59990; n < 60000 && name.empty(); ++n) {
        const std::string candidate = "unix:" + std::to_string(n);
        if (Display* d = XOpenDisplay(candidate.c_str())) {
            XCloseDisplay(d);
        } else {
            name = candidate;
        }
    }
    ASSERT_FALSE(name.empty());
    ManualMainLoop loop;
    X11Backends backends = X11Backends::open(loop, name);
    EXPECT_FALSE(backends);
    EXPECT_EQ(backends.input, nullptr);
    EXPECT_EQ(backends.displays, nullptr);
    EXPECT_NE(backends.error.find("Cannot open the X display \"" + name + "\""), std::string::npos)
        << backends.error;
}

TEST(X11Backends, FailsWithAClearMessageWithoutDisplay) {
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved ? saved : "";
    unsetenv("DISPLAY");
    ManualMainLoop loop;
    X11Backends backends = X11Backends::open(loop);
    if (saved) {
        setenv("DISPLAY", previous.c_str(), 1);
    }
    EXPECT_FALSE(backends);
    EXPECT_NE(backends.error.find("DISPLAY is not set"), std::string::npos) << backends.error;
}

} // namespace
} // namespace hovrin
