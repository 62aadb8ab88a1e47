// Trigger dispatch: the gates in their order, the key actions, the published trigger, the
// toast switch and the action symbols.

#include "ControllerRig.h"
#include "app/Controller/PointerActionSymbol.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <variant>

namespace hovrin::test {
namespace {

// Ran is recognised by the published trigger; the other two publish nothing and are told apart by
// the toast. For a row that ran the toasts are not compared.
enum class Outcome {
    // Stopped by a gate without a word.
    silent,
    // Stopped with "Allow Accessibility to click".
    refused,
    // The action ran and was published.
    ran,
};

// One trigger with its binding and the three conditions that the gates look at, followed by what
// must be true afterwards. The last two members have defaults, so a row that leaves them out
// expects pointer mode and no mouse event.
struct GateCase {
    const char* name;
    Trigger trigger;
    PointerAction binding;
    bool tracking;
    bool onboarded;
    bool trusted;
    Outcome outcome;
    // Tracking and mode after the dispatch.
    bool trackingAfter;
    TrackingMode modeAfter = TrackingMode::pointer;
    // Mouse events posted.
    std::size_t mouseEvents = 0;
};

// Test names and failure messages show the case by its name.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

using enum Trigger;
using enum PointerAction;
using enum Outcome;
constexpr auto scroll = TrackingMode::scroll;

class Gates : public testing::TestWithParam<GateCase> {};

TEST_P(Gates, StopOrPassTheTriggerInOrder) {
    const GateCase c = GetParam();
    AppSettings settings;
    settings.hasCompletedOnboarding = c.onboarded;
    settings.actions.set(c.trigger, c.binding);
    // The controller is not started, so the tracking state comes from the next line and not from
    // start-up.
    ControllerRig rig(RigOptions{.settings = settings, .start = false});
    // Must come before trust is taken away, because tracking cannot be switched on without
    // Accessibility.
    rig->setTracking(c.tracking, false);
    // Withdrawing trust after tracking is on gives the state the refused rows need: tracking runs,
    // yet clicks are no longer allowed.
    if (!c.trusted) {
        rig.trust->setTrusted(false);
        AppControllerTestAccess::loseTrustUnnoticed(rig.controller());
    }
    // Head gestures carry the time they began, here half a second ago; stem presses and dwells
    // carry none.
    const std::optional<double> gestureStart =
        Triggers::headGesture(c.trigger) ? std::optional(rig.loop.now() - 0.5) : std::nullopt;

    rig->handleTrigger(c.trigger, gestureStart);

    const bool ran = c.outcome == Outcome::ran;
    // The description and the event are published together or not at all, so both are held to the
    // same flag.
    EXPECT_EQ(!rig->lastTriggerDescription().isEmpty(), ran);
    EXPECT_EQ(rig->lastTriggerEvent().has_value(), ran);
    // The exact list means that a refusal speaks once and says nothing else.
    if (c.outcome == refused) {
        EXPECT_EQ(rig.overlays->toastTexts(),
                  std::vector<std::string>{"Allow Accessibility to click"});
    } else if (c.outcome == silent) {
        EXPECT_TRUE(rig.overlays->toasts.empty());
    }
    EXPECT_EQ(rig->trackingEnabled(), c.trackingAfter);
    EXPECT_EQ(rig->mode(), c.modeAfter);
    // A plain click is a button down and a button up, hence the 2 in the rows that click.
    EXPECT_EQ(rig.mouseEventsFrom(0).size(), c.mouseEvents);
}

// Rows that fail more than one gate prove the order. "pausedStemUntrusted" is paused and
// untrusted: the pause gate comes first, so it ends silent, while "nodClickUntrusted" has tracking
// on, reaches the Accessibility gate and is refused. "shakePauseBeforeOnboarding" shows that the
// onboarding gate blocks pausing as well as resuming.
INSTANTIATE_TEST_SUITE_P(
    Matrix, Gates,
    testing::Values(
        // 1. Unbound: nothing at all.
        GateCase{"unboundStem", stemSingle, none, true, true, true, silent, true},
        GateCase{"tiltUnboundByDefault", tiltLeft, none, true, true, true, silent, true},
        // 2. Paused: only the tracking toggle passes, and silently stops everything else, even
        // without Accessibility.
        GateCase{"pausedNod", nod, leftClick, false, true, true, silent, false},
        GateCase{"pausedStemUntrusted", stemSingle, leftClick, false, true, false, silent, false},
        GateCase{"pausedScrollToggle", stemTriple, toggleScrollMode, false, true, true, silent,
                 false},
        // 3. Before onboarding a head gesture cannot toggle tracking; a stem press or a dwell can.
        GateCase{"shakeResumesOnboarded", shake, toggleTracking, false, true, true, ran, true},
        GateCase{"shakeBeforeOnboarding", shake, toggleTracking, false, false, true, silent, false},
        GateCase{"shakePauseBeforeOnboarding", shake, toggleTracking, true, false, true, silent,
                 true},
        GateCase{"stemResumesBeforeOnboarding", stemSingle, toggleTracking, false, false, true, ran,
                 true},
        GateCase{"dwellResumesBeforeOnboarding", dwell, toggleTracking, false, false, true, ran,
                 true},
        // 4. Without Accessibility only the two toggles pass.
        GateCase{"nodClickUntrusted", nod, leftClick, true, true, false, refused, true},
        GateCase{"stemDragUntrusted", stemDouble, toggleDrag, true, true, false, refused, true},
        GateCase{"stemKeyUntrusted", stemSingle, missionControl, true, true, false, refused, true},
        GateCase{"scrollToggleUntrusted", stemTriple, toggleScrollMode, true, true, false, ran,
                 true, scroll},
        GateCase{"pauseUntrusted", stemTriple, toggleTracking, true, true, false, ran, false},
        // Everything open.
        GateCase{"nodClick", nod, leftClick, true, true, true, ran, true, TrackingMode::pointer, 2},
        GateCase{"stemRightClickBeforeOnboarding", stemDouble, rightClick, true, false, true, ran,
                 true, TrackingMode::pointer, 2}),
    CaseName{});

TEST(Dispatch, ResumingWithoutAccessibilityAsksForItAndStaysPaused) {
    // Without Accessibility the rig comes up paused, which the first check confirms before the
    // trigger is sent.
    ControllerRig rig(RigOptions{.trusted = false});
    EXPECT_FALSE(rig->trackingEnabled());
    rig->handleTrigger(Trigger::shake, rig.loop.now());
    EXPECT_FALSE(rig->trackingEnabled());
    // The system prompt is requested once for the attempt, beside the toast.
    EXPECT_EQ(rig.trust->promptCount(), 1);
    EXPECT_EQ(rig.overlays->toastTexts(),
              std::vector<std::string>{"Allow Accessibility to control the pointer"});
    // The toggle passed the gates, so the trigger is published although tracking stayed off. A
    // published trigger means that its action was run, not that it achieved its aim.
    EXPECT_EQ(rig->lastTriggerDescription().toStdString(), "Shake head → Pause / resume tracking");
    EXPECT_TRUE(rig.log->contains("Tracking blocked: Accessibility not granted"));
}

TEST(Dispatch, ClicksAtThePointerWhenTheControllerHasNoCursorYet) {
    // No frame is played, so the controller has not worked out a cursor of its own and has to take
    // the system pointer's place.
    ControllerRig rig(RigOptions{.pointer = {123, 456}});
    rig->handleTrigger(Trigger::stemDouble, std::nullopt);
    const std::vector<MouseEvent> expected{
        {MouseEventType::rightDown, {123, 456}, MouseButton::right, 1},
        {MouseEventType::rightUp, {123, 456}, MouseButton::right, 1},
    };
    EXPECT_EQ(rig.mouseEventsFrom(0), expected);
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // between 123 and 456.
    EXPECT_EQ(rig.overlays->pulses, (std::vector<Vec2>{Vec2{123, 456}}));
    EXPECT_EQ(rig->lastTriggerDescription().toStdString(), "Press stem twice → Right click");
}

TEST(Dispatch, WithoutAReadablePointerTheActionRunsAtTheOrigin) {
    ControllerRig rig;
    rig.input->setPointerLocation(std::nullopt);
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    // Stops the test here if nothing was posted, since front() on an empty vector is undefined.
    ASSERT_FALSE(rig.mouseEventsFrom(0).empty());
    EXPECT_EQ(rig.mouseEventsFrom(0).front().point, Vec2::zero);
}

// One key action: what is posted, and the toast text and symbol shown for it.
struct KeyCase {
    const char* name;
    PointerAction action;
    std::uint16_t keyCode;
    // Expected on the key's release as well as on its press.
    std::uint64_t flags;
    const char* toast;
    const char* symbol;
};

// Test names and failure messages show the case by its name.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyActions : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyActions, TapTheKeyAndAnnounceTheAction) {
    const KeyCase c = GetParam();
    AppSettings settings;
    // The trigger is merely the carrier; the test binds it to the action of the row, so one
    // trigger serves the whole table.
    settings.actions.set(Trigger::tiltRight, c.action);
    ControllerRig rig(RigOptions{.settings = settings});
    rig->handleTrigger(Trigger::tiltRight, std::nullopt);

    using Key = RecordingInputEvents::Key;
    // The full event list is compared, so an extra key, a stray mouse event or a release without
    // the same flags would fail.
    const std::vector<RecordingInputEvents::Event> expected{Key{c.keyCode, c.flags, true},
                                                            Key{c.keyCode, c.flags, false}};
    EXPECT_EQ(rig.input->events(), expected);
    ASSERT_EQ(rig.overlays->toasts.size(), 1u);
    EXPECT_EQ(rig.overlays->toasts[0].text, c.toast);
    EXPECT_EQ(rig.overlays->toasts[0].symbol, c.symbol);
    // The ripple marks a click at a place on the screen; a key action has no such place.
    EXPECT_TRUE(rig.overlays->pulses.empty());
}

// The toast is what the user reads, while the code and flags are what is posted; the two are set
// down separately and have to be kept in step by hand.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, KeyActions,
    testing::Values(
        KeyCase{"missionControl", missionControl, 126, 0xa40000, "Workspace overview",
                "rectangle.3.group"},
        KeyCase{"appWindows", appWindows, 125, 0xa40000, "App windows", "macwindow.on.rectangle"},
        KeyCase{"previousSpace", previousSpace, 123, 0xa40000, "Previous workspace",
                "arrow.left.square"},
        KeyCase{"nextSpace", nextSpace, 124, 0xa40000, "Next workspace", "arrow.right.square"},
        KeyCase{"back", back, 33, 0x100000, "Back (Alt+Left)", "chevron.backward"},
        KeyCase{"forward", forward, 30, 0x100000, "Forward (Alt+Right)", "chevron.forward"},
        KeyCase{"screenshot", screenshot, 23, 0x120000, "Screenshot tool", "camera.viewfinder"}),
    CaseName{});

TEST(Dispatch, AKeyActionLeavesADragHeld) {
    AppSettings settings;
    settings.actions.set(Trigger::stemSingle, toggleDrag);
    settings.actions.set(Trigger::stemDouble, missionControl);
    ControllerRig rig(RigOptions{.settings = settings});
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    rig->handleTrigger(Trigger::stemDouble, std::nullopt);
    EXPECT_TRUE(rig->isDragging());
    // The one mouse event is the button press that began the drag. A second would mean that the
    // key action had released it.
    EXPECT_EQ(rig.mouseEventsFrom(0).size(), 1u);
}

TEST(Dispatch, EqualTriggersGiveDifferentEvents) {
    ControllerRig rig;
    int changes = 0;
    // The controller is also the context object, so the connection ends with it.
    QObject::connect(&rig.controller(), &AppController::lastTriggerEventChanged, &rig.controller(),
                     [&changes] { ++changes; });
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    // Held as a copy, so the second dispatch cannot change it.
    const auto first = rig->lastTriggerEvent();
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    const auto second = rig->lastTriggerEvent();

    ASSERT_TRUE(first && second);
    // The signal is sent for a repeated trigger too, because its event differs by id.
    EXPECT_EQ(changes, 2);
    EXPECT_NE(*first, *second);
    EXPECT_NE(first->id, second->id);
    EXPECT_FALSE(first->id.isNull());
    // Same trigger, action and (frozen) wall clock: only the id tells them apart.
    EXPECT_EQ(first->trigger, Trigger::stemSingle);
    EXPECT_EQ(first->action, PointerAction::leftClick);
    EXPECT_EQ(first->time, rig.wallTime);
    EXPECT_EQ(second->time, rig.wallTime);
}

TEST(Dispatch, RecenteringMovesToTheMiddleOfThePointersDisplay) {
    AppSettings settings;
    settings.actions.set(Trigger::stemSingle, recenter);
    // The pointer is on the second display, which spans x from 1440 to 3360.
    ControllerRig rig(RigOptions{.settings = settings, .pointer = {1700, 100}});
    rig.displays->setDisplays({Rect{0, 0, 1440, 900}, Rect{1440, 0, 1920, 1080}});
    // New displays take effect through the change notice and a turn of the loop; without both the
    // controller would recenter on the old layout.
    rig.displays->fireChange();
    rig.loop.runPending();
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    // The middle of the second display is 1440 + 1920 / 2 = 2400 and 1080 / 2 = 540. The first
    // display would have given 720 and 450. A move carries no click count.
    const std::vector<MouseEvent> expected{
        {MouseEventType::moved, {2400, 540}, MouseButton::left, std::nullopt}};
    EXPECT_EQ(rig.mouseEventsFrom(0), expected);
    EXPECT_EQ(rig.overlays->toastTexts(), std::vector<std::string>{"Recentered"});
}

TEST(Dispatch, WithTheToastSwitchedOffNothingIsAnnounced) {
    AppSettings settings;
    settings.showHUD = false;
    settings.showClickPulse = false;
    settings.actions.set(Trigger::stemSingle, missionControl);
    // Starts without trust so that the first attempt to track takes the refusal path.
    ControllerRig rig(RigOptions{.settings = settings, .trusted = false});
    rig->setTracking(true, true); // refused: would say "Allow Accessibility ..."
    rig.trust->setTrusted(true);
    rig->setTracking(true, true); // "Head tracking on"
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    rig->setMode(TrackingMode::scroll);
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    EXPECT_TRUE(rig.overlays->toasts.empty());
    EXPECT_TRUE(rig.overlays->pulses.empty());
    // Two key actions with a press and a release each make 4 events: the actions ran in both
    // modes, and just their announcements were left out.
    EXPECT_EQ(rig.input->events().size(), 4u);
}

TEST(ActionSymbols, EveryActionHasItsOwnSymbol) {
    std::set<std::string_view> seen;
    for (const PointerAction action : PointerActions::allCases) {
        const std::string_view symbol = PointerActions::symbol(action);
        EXPECT_FALSE(symbol.empty()) << PointerActions::rawValue(action);
        // The set drops duplicates, so two actions sharing a symbol would leave it smaller than
        // the number of actions.
        seen.insert(symbol);
    }
    EXPECT_EQ(seen.size(), PointerActions::count);
    EXPECT_EQ(PointerActions::symbol(none), "circle.slash");
    EXPECT_EQ(PointerActions::symbol(toggleDrag), "hand.draw");
    EXPECT_EQ(PointerActions::symbol(recenter), "scope");
    EXPECT_EQ(PointerActions::symbol(screenshot), "camera.viewfinder");
}

} // namespace
} // namespace hovrin::test
