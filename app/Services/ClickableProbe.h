#pragma once

#include "app/Platform/AccessibilityElement.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/OwnWindows.h"
#include "app/Platform/SerialQueue.h"
#include "app/Platform/SystemCursor.h"
#include "app/Platform/SystemWideAccessibility.h"
#include "core/Vec2.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// Answers, for smart dwell, whether a click at a screen point would act on something (a button,
// a link, a menu item, a text field, a small pressable control) rather than on empty space, a
// document or a window background. Other applications are asked through the Accessibility
// interface on a private serial queue; the answer always arrives on the main thread. Keeps no
// state between calls.
class ClickableProbe {
public:
    // Every port must outlive the probe; `accessibility` is used only from the probe's queue.
    ClickableProbe(MainLoop& loop, OwnWindows& windows, SystemCursor& cursor,
                   SystemWideAccessibility& accessibility);
    // Waits for the query running now; answers still due are dropped, never delivered.
    ~ClickableProbe();

    ClickableProbe(const ClickableProbe&) = delete;
    ClickableProbe& operator=(const ClickableProbe&) = delete;

    // Main thread. Returns at once; `completion` runs exactly once, later, on the main thread,
    // with true when the point (global top-left coordinates) looks clickable. Checks asked in
    // a row are examined in that order, but one over an own window may be answered before
    // earlier ones: the caller matches answers to what it asked.
    void check(Vec2 point, std::function<void(bool)> completion);

    // What the probe sees at a point, as one line for the developer log. Blocks until the
    // queue has run the queries (after the checks already waiting).
    std::string describe(Vec2 point);

    static constexpr std::string_view queueLabel = "Hovrin.ClickableProbe";
    static constexpr std::array<std::string_view, 2> ownWindowTitles{"Tavilo · Hovrin",
                                                                     "Tavilo · Welcome to Hovrin"};
    static constexpr std::array<std::string_view, 14> clickableRoles{
        "AXButton",      "AXLink",        "AXMenuItem",
        "AXMenuBarItem", "AXMenuButton",  "AXCheckBox",
        "AXRadioButton", "AXPopUpButton", "AXDisclosureTriangle",
        "AXTextField",   "AXTextArea",    "AXComboBox",
        "AXDockItem",    "AXSegment"};
    static constexpr std::array<std::string_view, 6> boundaryRoles{
        "AXWindow", "AXApplication", "AXWebArea", "AXScrollArea", "AXSheet", "AXDrawer"};
    static constexpr std::string_view pressAction = "AXPress";

    // An element that only offers the press action counts when it is this small (points).
    static constexpr double compactMaxWidth = 600;
    static constexpr double compactMaxHeight = 240;
    static constexpr double compactMaxArea = 90000;
    static constexpr float messagingTimeout = 0.15f;
    // The element at the point and up to three ancestors; the press test looks at the first
    // three only.
    static constexpr int searchDepth = 4;
    static constexpr int pressDepth = 3;
    // describe() shows one ancestor more than check() examines.
    static constexpr int describeDepth = 5;

    static bool isClickableRole(std::string_view role);
    static bool isBoundaryRole(std::string_view role);
    static bool isCompact(AccessibilityElement& element);

private:
    bool isInteractive(const OwnWindow& window);
    bool cursorLooksClickable();
    // true or false when the elements decide; nullopt leaves it to the cursor.
    std::optional<bool> accessibilityVerdict(Vec2 point);
    std::string describeElements(Vec2 point);

    MainLoop& m_loop;
    OwnWindows& m_windows;
    SystemCursor& m_cursor;
    SystemWideAccessibility& m_accessibility;
    // Answers posted to the main loop check this first: a probe that is gone delivers nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // Last, so it is destroyed first: the worker stops before anything it uses goes away.
    SerialQueue m_queue{std::string(queueLabel)};
};

} // namespace hovrin
