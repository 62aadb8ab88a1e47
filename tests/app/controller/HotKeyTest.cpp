// The four global hot keys call the controller directly: no dispatch gate, no published trigger.

#include "app/Services/HotKey.h"

#include "ControllerRig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin::test {
namespace {

// These codes name physical keys in the macOS numbering, not characters, so they bear no relation
// to the letters' ASCII values.
constexpr std::uint32_t keyT = 17;
constexpr std::uint32_t keyS = 1;
constexpr std::uint32_t keyC = 8;
constexpr std::uint32_t keyD = 2;

// Looks at the controller as it stands, so call it after the presses it should cover. A key routed
// through the trigger path would leave a description or an event behind.
void expectNoTriggerPublished(ControllerRig& rig) {
    EXPECT_TRUE(rig->lastTriggerDescription().isEmpty());
    EXPECT_FALSE(rig->lastTriggerEvent().has_value());
}

TEST(HotKeys, TheFourOfTheTableAreRegisteredWithControlAndOptionOnce) {
    ControllerRig rig;
    // The rig has already started the controller, since the other tests press keys without calling
    // start. A second start that registered the table again would fail the size check below.
    rig->start();
    const auto active = rig.hotKeys->active();
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i and
    // also expects them in the same order.
    ASSERT_EQ(active.size(), HotKey::all().size());
    for (std::size_t i = 0; i < active.size(); ++i) {
        EXPECT_EQ(active[i].identity.id, HotKey::all()[i].id);
        EXPECT_EQ(active[i].keyCode, HotKey::all()[i].keyCode);
        // Carbon's control bit 0x1000 plus its option bit 0x0800.
        EXPECT_EQ(active[i].modifiers, 0x1800u);
    }
}

TEST(HotKeys, TrackingTogglesEvenBeforeOnboardingAndIsAnnounced) {
    // Default settings leave onboarding unfinished; the two asserts pin that and the tracking
    // state from which the first press pauses.
    ControllerRig rig(RigOptions{.settings = AppSettings{}});
    ASSERT_FALSE(rig->settings().hasCompletedOnboarding);
    ASSERT_TRUE(rig->trackingEnabled());
    rig.pressHotKey(keyT);
    EXPECT_FALSE(rig->trackingEnabled());
    rig.pressHotKey(keyT);
    EXPECT_TRUE(rig->trackingEnabled());
    EXPECT_EQ(rig.overlays->toastTexts(),
              (std::vector<std::string>{"Head tracking paused", "Head tracking on"}));
    expectNoTriggerPublished(rig);
}

TEST(HotKeys, ModeSwitchesOnlyWhileTracking) {
    ControllerRig rig;
    rig.pressHotKey(keyS);
    EXPECT_EQ(rig->mode(), TrackingMode::scroll);
    rig.pressHotKey(keyS);
    EXPECT_EQ(rig->mode(), TrackingMode::pointer);

    rig->setTracking(false, false);
    // Drops the toasts of the earlier steps, so the empty check below speaks for the last press
    // alone.
    rig.overlays->toasts.clear();
    rig.pressHotKey(keyS);
    EXPECT_EQ(rig->mode(), TrackingMode::pointer);
    EXPECT_TRUE(rig.overlays->toasts.empty());
    expectNoTriggerPublished(rig);
}

TEST(HotKeys, RecenteringWorksPausedAndWithoutAccessibility) {
    ControllerRig rig(RigOptions{.trusted = false, .pointer = {30, 40}});
    ASSERT_FALSE(rig->trackingEnabled());
    rig.pressHotKey(keyC);
    // The middle of a 1440 by 900 display: 1440 / 2 = 720 and 900 / 2 = 450.
    const std::vector<MouseEvent> expected{
        {MouseEventType::moved, {720, 450}, MouseButton::left, std::nullopt}};
    EXPECT_EQ(rig.mouseEventsFrom(0), expected);
    EXPECT_EQ(rig.overlays->toastTexts(), std::vector<std::string>{"Recentered"});
    expectNoTriggerPublished(rig);
}

TEST(HotKeys, DragNeedsTrackingAndAccessibility) {
    {
        ControllerRig rig;
        rig->setTracking(false, false);
        rig.pressHotKey(keyD);
        EXPECT_FALSE(rig->isDragging());
        EXPECT_TRUE(rig.mouseEventsFrom(0).empty());
    }
    {
        ControllerRig rig;
        // Tracking is not switched off here, so this block tests the lost permission apart from
        // the paused case above.
        AppControllerTestAccess::loseTrustUnnoticed(rig.controller());
        rig.pressHotKey(keyD);
        EXPECT_FALSE(rig->isDragging());
        EXPECT_TRUE(rig.mouseEventsFrom(0).empty());
        EXPECT_TRUE(rig.overlays->toasts.empty()) << "no refusal toast: hot keys pass no gate";
    }
}

TEST(HotKeys, DragPicksUpAndDrops) {
    ControllerRig rig;
    rig.pressHotKey(keyD);
    EXPECT_TRUE(rig->isDragging());
    rig.pressHotKey(keyD);
    EXPECT_FALSE(rig->isDragging());
    // No frame runs between the presses, so both events fall on the same point. Neither carries a
    // click count, and only picking up shows a toast.
    const std::vector<MouseEvent> expected{
        {MouseEventType::leftDown, {700, 400}, MouseButton::left, std::nullopt},
        {MouseEventType::leftUp, {700, 400}, MouseButton::left, std::nullopt}};
    EXPECT_EQ(rig.mouseEventsFrom(0), expected);
    EXPECT_EQ(rig.overlays->toastTexts(),
              std::vector<std::string>{"Dragging. Click again to drop"});
    expectNoTriggerPublished(rig);
}

TEST(HotKeys, AreReleasedAtShutdown) {
    ControllerRig rig;
    rig->shutdown();
    EXPECT_TRUE(rig.hotKeys->active().empty());
    // An empty list alone would not show that a press goes nowhere, so one is tried too.
    EXPECT_FALSE(rig.hotKeys->press(keyT, HotKeyManager::controlOption));
}

} // namespace
} // namespace hovrin::test
