// The two-click drag: picked up by one trigger, dropped by the next click or by anything that
// ends it.

#include "ControllerRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin::test {
namespace {

using enum PointerAction;
using Type = MouseEventType;

// Has to match where the rig puts the pointer when its options name no place, since no test here
// sets one.
constexpr Vec2 p{700, 400};
// Carries no click count, unlike the release of an ordinary click, which carries 1 or 2. Comparing
// events can thus tell a drop from a click.
const MouseEvent drop{Type::leftUp, p, MouseButton::left, std::nullopt};

// One action fired while a drag is held, with what it must leave behind.
struct DragCase {
    const char* name;
    PointerAction action;
    // Events after the button press that began the drag, in order.
    std::vector<MouseEvent> after;
    bool stillDragging;
    // Counts the ripple of the pick-up too: a left click gives 1 + 1 for the drop, a right click 1
    // + 1 for the drop + 1 for its own click.
    std::size_t ripples;
    TrackingMode mode = TrackingMode::pointer;
};

// Test names and failure messages show the case by its name.
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class DragEnds : public testing::TestWithParam<DragCase> {};

TEST_P(DragEnds, ByTheActionsThatDropIt) {
    const DragCase c = GetParam();
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.actions.set(Trigger::stemSingle, toggleDrag);
    // The second trigger carries the action under test, so even the toggleDrag row ends the drag
    // with a different trigger from the one that began it.
    settings.actions.set(Trigger::stemDouble, c.action);
    ControllerRig rig(RigOptions{.settings = settings});

    rig->handleTrigger(Trigger::stemSingle, std::nullopt);
    ASSERT_TRUE(rig->isDragging());
    ASSERT_EQ(rig.mouseEventsFrom(0),
              (std::vector<MouseEvent>{{Type::leftDown, p, MouseButton::left, std::nullopt}}));

    rig->handleTrigger(Trigger::stemDouble, std::nullopt);
    // Index 0 is the press checked above, so the comparison starts at 1.
    EXPECT_EQ(rig.mouseEventsFrom(1), c.after);
    EXPECT_EQ(rig->isDragging(), c.stillDragging);
    EXPECT_EQ(rig.overlays->pulses.size(), c.ripples);
    EXPECT_EQ(rig->mode(), c.mode);
    const auto toasts = rig.overlays->toastTexts();
    // One announcement in total: the second trigger must not pick the drag up again, not even when
    // it is toggleDrag itself.
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Dragging. Click again to drop"), 1);
}

// Where a click follows a drop, the drop comes first, because the left button has to be up before
// a new press. A double click then posts two pairs, with click counts 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Actions, DragEnds,
    testing::Values(
        // The click is the drop and nothing else: no down/up pair, no second ripple.
        DragCase{"leftClick", leftClick, {drop}, false, 2},
        DragCase{"rightClick",
                 rightClick,
                 {drop,
                  {Type::rightDown, p, MouseButton::right, 1},
                  {Type::rightUp, p, MouseButton::right, 1}},
                 false,
                 3},
        DragCase{"doubleClick",
                 doubleClick,
                 {drop,
                  {Type::leftDown, p, MouseButton::left, 1},
                  {Type::leftUp, p, MouseButton::left, 1},
                  {Type::leftDown, p, MouseButton::left, 2},
                  {Type::leftUp, p, MouseButton::left, 2}},
                 false,
                 3},
        // The centre button leaves the drag held.
        DragCase{"middleClick",
                 middleClick,
                 {{Type::otherDown, p, MouseButton::center, 1},
                  {Type::otherUp, p, MouseButton::center, 1}},
                 true,
                 2},
        DragCase{"toggleDrag", toggleDrag, {drop}, false, 2},
        DragCase{"toggleScrollMode", toggleScrollMode, {drop}, false, 2, TrackingMode::scroll},
        // Pausing releases the button without a ripple.
        DragCase{"toggleTracking", toggleTracking, {drop}, false, 1}),
    CaseName{});

TEST(Drag, MovesWhileHeldAreDragsAndDwellWaits) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    // Without the smart probe a dwell needs no answer, so a missing ring or click below is due to
    // the drag and not to a question left open.
    settings.dwell.smart = false;
    settings.actions.set(Trigger::stemSingle, toggleDrag);
    ControllerRig rig(RigOptions{.settings = settings});
    rig.frame();
    rig->handleTrigger(Trigger::stemSingle, std::nullopt);

    // The samples begin just after the rig's present headphone time, so they continue its clock
    // and do not lie in the past.
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).turn(-10, 0, 0.5).rest(2.0);
    rig.play(fx.samples());

    const auto mouse = rig.mouseEventsFrom(1);
    // The loop below would pass on an empty list, so enough movement has to be proved first.
    ASSERT_GT(mouse.size(), 5u);
    for (const MouseEvent& m : mouse) {
        // This rules out plain moves as well as a release or a click during the rest.
        EXPECT_EQ(m.type, Type::leftDragged);
    }
    // Resting two seconds while dragging neither fills the ring nor clicks.
    EXPECT_EQ(rig.overlays->shownRings(), 0u);
    EXPECT_TRUE(rig->isDragging());
}

TEST(Drag, TheDragHotKeyAndTheDisconnectOfTheHeadphonesEndIt) {
    ControllerRig rig;
    // Begins the drag by hot key and not by a trigger; the way it is ended must not depend on how
    // it began.
    rig.pressHotKey(2);
    ASSERT_TRUE(rig->isDragging());
    rig.motion->disconnect();
    // The disconnect is handled when the loop runs, so the checks have to wait for it.
    rig.loop.runPending();
    EXPECT_FALSE(rig->isDragging());
    // Losing the headphones must release the button, or the system would go on seeing it held
    // down.
    EXPECT_EQ(rig.mouseEventsFrom(0).back(), drop);
    EXPECT_EQ(rig.overlays->toastTexts().back(), "AirPods disconnected");
}

} // namespace
} // namespace hovrin::test
