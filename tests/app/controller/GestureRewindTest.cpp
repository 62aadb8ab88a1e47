// A nod clicks where the pointer was just before the nod began, found in the cursor history on
// the controller's clock, not where the nod's own head movement carried it.

#include "ControllerRig.h"
#include "Motion.h"
#include "core/GestureDetector.h"
#include "support/HeadMotionFixture.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>

namespace hovrin::test {
namespace {

struct Detected {
    std::size_t index;
    GestureEvent event;
};

// The detector sees exactly what the controller's sees, so it tells which sample fires.
std::optional<Detected> firstGesture(const std::vector<MotionSample>& samples,
                                     const AppSettings& settings) {
    GestureDetector detector(settings.gestures);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (const auto event =
                detector.process(samples[i], settings.actions.enabledHeadGestures())) {
            return Detected{i, *event};
        }
    }
    return std::nullopt;
}

// Newest frame at or before `time`, else the oldest: what the history answers.
Vec2 pointerAt(const std::vector<ControllerRig::FrameRecord>& frames, double time) {
    Vec2 answer = frames.front().pointer;
    for (const auto& frame : frames) {
        if (frame.time > time) {
            break;
        }
        answer = frame.pointer;
    }
    return answer;
}

std::vector<MotionSample> nodAfterTurn(const ControllerRig& rig) {
    HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
    fx.pose(0, 0, 0).rest(0.5).turn(-10, 0, 0.8).rest(0.3).nod(8, 0.24).rest(0.5);
    return fx.samples();
}

TEST(GestureRewind, ANodAfterATurnMovesBackOnceAndClicksThere) {
    ControllerRig rig;
    rig->setTracking(true, false);
    const auto samples = nodAfterTurn(rig);
    const auto nod = firstGesture(samples, rig->settings());
    ASSERT_TRUE(nod && nod->event.gesture == HeadGesture::nod);

    const auto deliveries = rig.play(samples);
    const auto& at = deliveries[nod->index];
    // The headphones' clock runs 979.9973 s behind the loop's.
    const double gestureStart = at.hostTime - samples[nod->index].timestamp + nod->event.startTime;
    ASSERT_GT(gestureStart, rig.frames().front().time) << "the start must lie in the history";
    const Vec2 before = pointerAt(rig.frames(), gestureStart - AppController::gestureRewind);
    const Vec2 nodded = pointerAt(rig.frames(), at.hostTime);
    ASSERT_GT(before.distance(nodded), 1.0) << "the nod should have moved the pointer";

    const auto caused = rig.mouseEventsBetween(at.firstEvent, at.endEvent);
    const std::vector<MouseEvent> expected{
        {MouseEventType::moved, before, MouseButton::left, std::nullopt},
        {MouseEventType::leftDown, before, MouseButton::left, 1},
        {MouseEventType::leftUp, before, MouseButton::left, 1},
    };
    EXPECT_EQ(caused, expected);
    EXPECT_EQ(rig->lastTriggerDescription().toStdString(), "Nod → Left click");
    EXPECT_EQ(rig.overlays->pulses, std::vector<Vec2>{before});

    // The pointer starts afresh from the click: the speed the nod had built up is dropped, so
    // it travels less from there than the same head motion carries a pointer that never
    // clicked (the nod bound to nothing), whose speed nothing resets.
    RigOptions unbound;
    unbound.settings.actions.set(Trigger::nod, PointerAction::none);
    ControllerRig plain(unbound);
    plain->setTracking(true, false);
    plain.play(nodAfterTurn(plain));
    ASSERT_FALSE(plain.frames().empty());
    const double travel = before.distance(rig.frames().back().pointer);
    const double plainTravel =
        pointerAt(plain.frames(), at.hostTime).distance(plain.frames().back().pointer);
    ASSERT_GT(plainTravel, 50) << "the nod's way back up should carry the pointer on";
    EXPECT_LT(travel, 0.9 * plainTravel) << "the pointer coasted on from the click";
}

// The hand moves the pointer onto a button while the head rests, and a nod follows: the click
// lands on the button, wherever the head last left the pointer and whether the frames slept
// through the hand's move or ticked on, however soon after the move the nod comes.
TEST(GestureRewind, ANodAfterAHandMoveClicksWhereTheHandLeftThePointer) {
    struct Case {
        const char* name;
        bool framesMaySleep;
        double pause; // from the hand's move to the nod, seconds
    };
    const Case cases[] = {
        {"sleepingFramesLongPause", true, 0.5},
        {"sleepingFramesNodAtOnce", true, 0.0},
        {"tickingFramesLongPause", false, 0.5},
        {"tickingFramesNodAtOnce", false, 0.0},
    };
    const Vec2 button{1129, 543};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig(RigOptions{.framesMaySleep = c.framesMaySleep});
        rig->setTracking(true, false);
        HeadMotionFixture head(50, 1, 0, headphoneNow(rig) + 0.01);
        head.pose(0, 0, 0).rest(0.3).turn(-6, 3, 0.5).rest(1);
        rig.play(head.samples());
        const Vec2 headLeft = *rig.input->pointerLocation();
        ASSERT_GT(headLeft.distance(button), 100);
        ASSERT_EQ(rig.loop.frameTimerRuns(), !c.framesMaySleep) << "the frames should sleep";

        rig.input->setPointerLocation(button);
        const std::size_t before = head.size();
        head.rest(c.pause).nod(12, 0.3).rest(0.5);
        const std::vector<MotionSample> rest(
            head.samples().begin() + static_cast<std::ptrdiff_t>(before), head.samples().end());
        const std::size_t first = rig.input->events().size();
        rig.play(rest);

        std::vector<Vec2> clicks;
        for (const MouseEvent& e : rig.mouseEventsFrom(first)) {
            if (e.type == MouseEventType::leftDown) {
                clicks.push_back(e.point);
            }
        }
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_LE(clicks.front().distance(button), 2.0)
            << "clicked at (" << clicks.front().x << ", " << clicks.front().y
            << "), the head left the pointer at (" << headLeft.x << ", " << headLeft.y << ")";
    }
}

TEST(GestureRewind, InScrollModeTheNodClicksWhereThePointerIsWithoutMovingIt) {
    ControllerRig rig;
    rig->setTracking(true, false);
    rig->setMode(TrackingMode::scroll);
    const auto samples = nodAfterTurn(rig);
    const auto nod = firstGesture(samples, rig->settings());
    ASSERT_TRUE(nod && nod->event.gesture == HeadGesture::nod);

    const auto deliveries = rig.play(samples);
    const auto mouse = rig.mouseEventsFrom(0);
    const std::vector<MouseEvent> expected{
        {MouseEventType::leftDown, {700, 400}, MouseButton::left, 1},
        {MouseEventType::leftUp, {700, 400}, MouseButton::left, 1},
    };
    EXPECT_EQ(mouse, expected);
    // The click came from the nod's sample, between the scrolling of the turn and of the nod.
    ASSERT_LT(deliveries[nod->index].firstEvent, rig.input->events().size());
    EXPECT_TRUE(
        std::holds_alternative<MouseEvent>(rig.input->events()[deliveries[nod->index].firstEvent]));
}

TEST(GestureRewind, WithAnEmptyHistoryTheGestureClicksWhereThePointerIs) {
    ControllerRig rig;
    rig->setTracking(true, false);
    // No frame has run yet: nothing to rewind to.
    rig->handleTrigger(Trigger::nod, rig.loop.now() - 0.3);
    const std::vector<MouseEvent> expected{
        {MouseEventType::leftDown, {700, 400}, MouseButton::left, 1},
        {MouseEventType::leftUp, {700, 400}, MouseButton::left, 1},
    };
    EXPECT_EQ(rig.mouseEventsFrom(0), expected);
}

} // namespace
} // namespace hovrin::test
