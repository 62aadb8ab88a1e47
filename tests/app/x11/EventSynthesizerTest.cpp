/*
 * Checks the exact events that an EventSynthesizer posts, by giving it a recorder and comparing
 * the recorded list. Clicks, scrolls and key taps each post a complete set of events on their own.
 * Press, release and move are tied together by one piece of state, whether the left button is
 * held: it makes repeated presses and releases harmless and turns moves into drags.
 */
#include "app/Services/EventSynthesizer.h"

#include "app/Platform/sim/RecordingInputEvents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {

// GoogleTest finds this function by argument-dependent lookup, which searches the namespace of the
// type, so it can't move into the unnamed namespace below. An event without a click state prints
// "none".
void PrintTo(const MouseEvent& e, std::ostream* os) {
    *os << "{type " << static_cast<int>(e.type) << " at (" << e.point.x << ", " << e.point.y
        << ") button " << static_cast<std::uint32_t>(e.button) << " state "
        << (e.clickState ? std::to_string(*e.clickState) : "none") << "}";
}

namespace {

using Events = std::vector<MouseEvent>;
using Type = MouseEventType;
using Scroll = RecordingInputEvents::Scroll;
using Key = RecordingInputEvents::Key;

// Both fractions are exact in binary, so comparing with == is reliable, and rounding to whole
// pixels would show.
constexpr Vec2 p{412.5, 230.25};

MouseEvent event(Type type, Vec2 at, MouseButton button, std::optional<int> state) {
    return {type, at, button, state};
}

// One row of the click table. The name becomes part of the test's name, so it has to be unique and
// may hold only letters, digits and underscores.
struct ClickCase {
    std::string name;
    MouseButton button;
    int count;
    Events expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, PostsDownUpPairsWithRisingClickStates) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    // Each click in a series is a down and an up with the same state, and the state counts from 1
    // up to the number of clicks.
    synth.click(GetParam().button, p, GetParam().count);
    EXPECT_EQ(events.mouseEvents(), GetParam().expected);
    EXPECT_EQ(events.events().size(), GetParam().expected.size()); // nothing but mouse events
}

const auto left = MouseButton::left;
const auto right = MouseButton::right;
const auto center = MouseButton::center;

// A count below 1 is treated as 1. Left and right have event types of their own, while other
// buttons share one pair of types and are told apart by their number: button 4 clicked three times
// gives six events with the states 1, 1, 2, 2, 3, 3.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTest,
    testing::Values(
        ClickCase{"LeftSingle",
                  left,
                  1,
                  {event(Type::leftDown, p, left, 1), event(Type::leftUp, p, left, 1)}},
        ClickCase{"LeftDouble",
                  left,
                  2,
                  {event(Type::leftDown, p, left, 1), event(Type::leftUp, p, left, 1),
                   event(Type::leftDown, p, left, 2), event(Type::leftUp, p, left, 2)}},
        ClickCase{"ZeroCountIsOneClick",
                  left,
                  0,
                  {event(Type::leftDown, p, left, 1), event(Type::leftUp, p, left, 1)}},
        ClickCase{"NegativeCountIsOneClick",
                  left,
                  -1,
                  {event(Type::leftDown, p, left, 1), event(Type::leftUp, p, left, 1)}},
        ClickCase{"Right",
                  right,
                  1,
                  {event(Type::rightDown, p, right, 1), event(Type::rightUp, p, right, 1)}},
        ClickCase{"Centre",
                  center,
                  1,
                  {event(Type::otherDown, p, center, 1), event(Type::otherUp, p, center, 1)}},
        ClickCase{"ExtraButtonKeepsItsNumber",
                  MouseButton{4},
                  3,
                  {event(Type::otherDown, p, MouseButton{4}, 1),
                   event(Type::otherUp, p, MouseButton{4}, 1),
                   event(Type::otherDown, p, MouseButton{4}, 2),
                   event(Type::otherUp, p, MouseButton{4}, 2),
                   event(Type::otherDown, p, MouseButton{4}, 3),
                   event(Type::otherUp, p, MouseButton{4}, 3)}}),
    [](const testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

TEST(EventSynthesizer, PressAndReleaseAreIdempotent) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    // A second point shows which call posted an event. The press must be at p and the release at
    // q, because the second press and the second release are ignored along with their points.
    const Vec2 q{10, 20};

    synth.releaseLeft(q); // nothing held: nothing posted
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(synth.isLeftButtonDown());

    synth.pressLeft(p);
    synth.pressLeft(q);
    EXPECT_TRUE(synth.isLeftButtonDown());
    synth.releaseLeft(q);
    synth.releaseLeft(p);
    EXPECT_FALSE(synth.isLeftButtonDown());

    // The press and release carry no click state: they are a drag, not a click.
    EXPECT_EQ(events.mouseEvents(), (Events{event(Type::leftDown, p, left, std::nullopt),
                                            event(Type::leftUp, q, left, std::nullopt)}));
}

TEST(EventSynthesizer, MovesAreDragsExactlyWhileTheLeftButtonIsHeld) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    // Four different points, so that each recorded event can be traced back to one call.
    const Vec2 a{1, 2}, b{3, 4}, c{5, 6}, d{7, 8};

    synth.move(a);
    synth.pressLeft(a);
    synth.move(b);
    synth.move(c);
    synth.releaseLeft(c);
    synth.move(d);

    // The move before the press and the one after the release are plain moves; the two in between
    // are drags. Plain moves carry the left button too, although nothing is held.
    EXPECT_EQ(events.mouseEvents(), (Events{event(Type::moved, a, left, std::nullopt),
                                            event(Type::leftDown, a, left, std::nullopt),
                                            event(Type::leftDragged, b, left, std::nullopt),
                                            event(Type::leftDragged, c, left, std::nullopt),
                                            event(Type::leftUp, c, left, std::nullopt),
                                            event(Type::moved, d, left, std::nullopt)}));
}

TEST(EventSynthesizer, ClickDuringADragLeavesTheHeldButtonAlone) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    synth.pressLeft(p);
    // This click posts a left up of its own, yet it must not count as the release of the held
    // button.
    synth.click(MouseButton::left, p, 1);
    synth.click(MouseButton::center, p, 1);
    EXPECT_TRUE(synth.isLeftButtonDown());

    // Forgets the press and the clicks, so that only the move is compared. It is still a drag,
    // which shows that the hold survived both clicks.
    events.clear();
    synth.move({50, 60});
    EXPECT_EQ(events.mouseEvents(),
              (Events{event(Type::leftDragged, {50, 60}, left, std::nullopt)}));
}

TEST(EventSynthesizer, ScrollPassesBothWheelsInOrder) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    // The two ends of the 32-bit range show that values pass through unclamped and keep their
    // sign; the lowest one has no positive counterpart in that type.
    constexpr auto most = std::numeric_limits<std::int32_t>::max();
    constexpr auto least = std::numeric_limits<std::int32_t>::min();
    synth.scroll(-3, 7);
    synth.scroll(most, least);
    ASSERT_EQ(events.events().size(), 2u);
    // Asking for the wrong kind of event throws, so this checks the type as well as the values and
    // their order.
    EXPECT_EQ(std::get<Scroll>(events.events()[0]), (Scroll{-3, 7}));
    EXPECT_EQ(std::get<Scroll>(events.events()[1]), (Scroll{most, least}));
}

TEST(EventSynthesizer, TapKeyPostsDownThenUpWithTheSameFlags) {
    RecordingInputEvents events;
    EventSynthesizer synth(events);
    // Two taps with different flags, so that flags left over from the first would show in the
    // second.
    synth.tapKey(126, 0xa40000);
    synth.tapKey(23, 0x120000);
    ASSERT_EQ(events.events().size(), 4u);
    // The last field is true for the key going down and false for it coming up.
    EXPECT_EQ(std::get<Key>(events.events()[0]), (Key{126, 0xa40000, true}));
    EXPECT_EQ(std::get<Key>(events.events()[1]), (Key{126, 0xa40000, false}));
    EXPECT_EQ(std::get<Key>(events.events()[2]), (Key{23, 0x120000, true}));
    EXPECT_EQ(std::get<Key>(events.events()[3]), (Key{23, 0x120000, false}));
    // Key taps leave the state of the mouse button alone.
    EXPECT_FALSE(synth.isLeftButtonDown());
}

} // namespace
} // namespace hovrin
