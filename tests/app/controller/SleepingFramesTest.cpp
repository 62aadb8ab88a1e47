// Frames that sleep while nothing moves: each scene is played on two controllers, one whose
// frame timer ticks on regardless and one whose timer may sleep, and the user must see the same
// clicks, rings, scrolling and pointer in both; the sleeping one runs far fewer frames.

#include "ControllerRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace hovrin::test {
namespace {

constexpr double frame = AppController::frameInterval;

AppSettings settingsWith(bool smartDwell) {
    AppSettings s;
    s.hasCompletedOnboarding = true;
    s.dwell.smart = smartDwell;
    return s;
}

struct Click {
    double time;
    Vec2 point;
};

// One controller of the pair, with what it showed the user.
struct Seen {
    std::vector<Click> clicks;
    std::vector<double> wheel; // vertical amounts, in order
    std::size_t shownRings = 0;
    double lastRingProgress = 0;
    std::size_t frames = 0; // ring updates: every frame makes exactly one
    Vec2 pointer;

    static Seen of(const ControllerRig& rig) {
        Seen seen;
        const auto& events = rig.input->events();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (const auto* m = std::get_if<MouseEvent>(&events[i]);
                m && m->type == MouseEventType::leftDown) {
                seen.clicks.push_back({rig.input->times()[i], m->point});
            }
            if (const auto* s = std::get_if<RecordingInputEvents::Scroll>(&events[i])) {
                seen.wheel.push_back(s->vertical);
            }
        }
        for (const auto& ring : rig.overlays->rings) {
            if (ring.progress) {
                ++seen.shownRings;
                seen.lastRingProgress = *ring.progress;
            }
        }
        seen.frames = rig.overlays->rings.size();
        seen.pointer = *rig.input->pointerLocation();
        return seen;
    }
    double wheelTotal() const {
        double total = 0;
        for (double w : wheel) {
            total += w;
        }
        return total;
    }
};

// The same head, the same hand on the mouse and the same presses, for both controllers.
class Twins {
public:
    explicit Twins(bool smartDwell = false)
        : ticking(RigOptions{.settings = settingsWith(smartDwell)}),
          sleeping(RigOptions{.settings = settingsWith(smartDwell), .framesMaySleep = true}) {
        restart();
    }

    Twins& turn(double yaw, double pitch, double seconds) {
        m_fx->turn(yaw, pitch, seconds);
        m_yaw += yaw;
        m_pitch += pitch;
        return flush();
    }
    Twins& rest(double seconds) {
        m_fx->rest(seconds);
        return flush();
    }
    Twins& nod() {
        m_fx->nod(8, 0.24);
        return flush();
    }
    // No samples at all for a while.
    Twins& silence(double seconds) {
        for (ControllerRig* rig : {&ticking, &sleeping}) {
            rig->runFrames(seconds);
        }
        restart();
        return *this;
    }
    Twins& userMovesPointer(Vec2 to) {
        for (ControllerRig* rig : {&ticking, &sleeping}) {
            rig->input->setPointerLocation(to);
        }
        return *this;
    }
    Twins& press(Trigger trigger) {
        for (ControllerRig* rig : {&ticking, &sleeping}) {
            (*rig)->handleTrigger(trigger, std::nullopt);
            rig->loop.runPending();
        }
        return *this;
    }
    Twins& mode(TrackingMode mode) {
        for (ControllerRig* rig : {&ticking, &sleeping}) {
            (*rig)->setMode(mode);
        }
        return *this;
    }

    ControllerRig ticking;
    ControllerRig sleeping;

private:
    void restart() {
        m_fx.emplace(50, 1, 0, headphoneNow(ticking) + 0.01);
        m_fx->pose(m_yaw, m_pitch, 0);
        m_played = 0;
    }
    Twins& flush() {
        const auto& samples = m_fx->samples();
        const std::vector<MotionSample> fresh(
            samples.begin() + static_cast<std::ptrdiff_t>(m_played), samples.end());
        ticking.play(fresh);
        sleeping.play(fresh);
        m_played = samples.size();
        return *this;
    }

    std::optional<HeadMotionFixture> m_fx;
    std::size_t m_played = 0;
    double m_yaw = 0, m_pitch = 0;
};

struct SceneCase {
    const char* name;
    std::function<void(Twins&)> play;
    bool smartDwell = false;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

class SleepingFrames : public testing::TestWithParam<SceneCase> {};

// The frames fall at other moments in the two (a sleeping controller's first frame runs with
// the sample that wakes it), so where a move ends may differ by what the pointer travels in a
// frame or so, and a dwell that counts from there by a frame or two in time.
constexpr double movingTolerance = 12;

TEST_P(SleepingFrames, ShowTheUserWhatTickingFramesShow) {
    Twins twins(GetParam().smartDwell);
    GetParam().play(twins);
    const Seen ticking = Seen::of(twins.ticking);
    const Seen sleeping = Seen::of(twins.sleeping);

    ASSERT_EQ(sleeping.clicks.size(), ticking.clicks.size());
    for (std::size_t i = 0; i < ticking.clicks.size(); ++i) {
        EXPECT_LE(sleeping.clicks[i].point.distance(ticking.clicks[i].point), movingTolerance)
            << "click " << i;
        EXPECT_NEAR(sleeping.clicks[i].time, ticking.clicks[i].time, 2 * frame + 1e-9)
            << "click " << i;
    }
    EXPECT_LE(sleeping.pointer.distance(ticking.pointer), movingTolerance);
    // A ring fills in both, frame for frame, up to the same point.
    EXPECT_NEAR(double(sleeping.shownRings), double(ticking.shownRings), 2);
    EXPECT_NEAR(sleeping.lastRingProgress, ticking.lastRingProgress,
                frame / twins.ticking->settings().dwell.duration + 1e-9);
    EXPECT_NEAR(sleeping.wheelTotal(), ticking.wheelTotal(), 2);
    EXPECT_LE(sleeping.frames, ticking.frames);
}

const Vec2 handPlaced{300, 200};

INSTANTIATE_TEST_SUITE_P(
    Scenes, SleepingFrames,
    testing::Values(
        SceneCase{"turnThenDwell",
                  [](Twins& twins) { twins.rest(0.5).turn(-6, 0, 0.3).rest(1.5); }},
        SceneCase{
            "dwellTwiceAfterLongRests",
            [](Twins& twins) { twins.rest(2).turn(-6, 2, 0.3).rest(3).turn(8, -3, 0.4).rest(2); }},
        // The ring waits for the probe's answer, which never comes: nothing fires.
        SceneCase{"smartDwellUnanswered",
                  [](Twins& twins) { twins.rest(0.5).turn(-6, 0, 0.3).rest(1.5); }, true},
        // The hand moves the pointer while the head rests; the next press clicks there.
        SceneCase{
            "handThenStemPress",
            [](Twins& twins) {
                twins.rest(1).userMovesPointer(handPlaced).rest(0.3).press(Trigger::stemSingle);
            }},
        SceneCase{"handDuringSilenceThenStemPress",
                  [](Twins& twins) {
                      twins.rest(0.5)
                          .silence(2)
                          .userMovesPointer(handPlaced)
                          .silence(1)
                          .press(Trigger::stemSingle);
                  }},
        // A nod after the hand moved the pointer, clicking from the history.
        SceneCase{"handThenNod",
                  [](Twins& twins) {
                      twins.rest(1).userMovesPointer(handPlaced).rest(0.5).nod().rest(1);
                  }},
        // The head carries on from where the hand left the pointer.
        SceneCase{
            "handThenTurn",
            [](Twins& twins) {
                twins.rest(1).userMovesPointer(handPlaced).rest(0.5).turn(5, 0, 0.3).rest(0.5);
            }},
        // Fractions of a wheel step wait through a rest for the next scroll.
        SceneCase{"scrollRemainderAcrossARest",
                  [](Twins& twins) {
                      twins.rest(0.5)
                          .mode(TrackingMode::scroll)
                          .turn(0, 1.5, 0.2)
                          .rest(2)
                          .turn(0, 0.4, 0.2)
                          .rest(0.5);
                  }},
        SceneCase{"turnDuringSilenceEnds",
                  [](Twins& twins) { twins.rest(0.3).turn(-6, 0, 0.3).silence(2).rest(0.5); }}),
    CaseName{});

TEST(SleepingFramesAtRest, RunNoFramesWhileTheHeadRestsWithOrWithoutSamples) {
    Twins twins;
    twins.rest(0.5).turn(-6, 0, 0.3).rest(2); // the dwell fires and the ring goes
    const std::size_t ticking = twins.ticking.overlays->rings.size();
    const std::size_t sleeping = twins.sleeping.overlays->rings.size();

    twins.rest(1); // 50 samples of a still head
    EXPECT_EQ(twins.ticking.overlays->rings.size() - ticking, 120u);
    EXPECT_EQ(twins.sleeping.overlays->rings.size() - sleeping, 0u);
    EXPECT_FALSE(twins.sleeping.loop.frameTimerRuns());

    twins.silence(1);
    EXPECT_EQ(twins.sleeping.overlays->rings.size() - sleeping, 0u);
    EXPECT_FALSE(twins.sleeping.loop.frameTimerRuns());
}

TEST(SleepingFramesAtRest, AwakeWhileSomethingCountsShowsOrIsHeld) {
    struct Case {
        const char* name;
        std::function<void(Twins&)> play;
    };
    const Case cases[] = {
        // Counting towards the dwell, then showing its ring.
        {"dwellArmed", [](Twins& twins) { twins.rest(0.3).turn(-6, 0, 0.3).rest(0.2); }},
        // A fraction of a wheel step waits.
        {"scrollRemainder",
         [](Twins& twins) {
             twins.rest(0.3).mode(TrackingMode::scroll).turn(0, 1.5, 0.2).rest(0.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Twins twins;
        c.play(twins);
        const std::size_t before = twins.sleeping.overlays->rings.size();
        twins.silence(0.2);
        EXPECT_TRUE(twins.sleeping.loop.frameTimerRuns());
        EXPECT_EQ(twins.sleeping.overlays->rings.size() - before, 24u);
    }
}

TEST(SleepingFramesAtRest, ATurnMovesThePointerWithItsFirstSample) {
    Twins twins;
    twins.rest(1);
    ASSERT_FALSE(twins.sleeping.loop.frameTimerRuns());
    const std::size_t first = twins.sleeping.input->events().size();
    const RatePair turn = RatePair::make(headphoneNow(twins.sleeping) + 0.02, 30, 0);
    turn.deliver(twins.sleeping);
    ASSERT_GT(twins.sleeping.input->events().size(), first);
    EXPECT_DOUBLE_EQ(twins.sleeping.input->times()[first], twins.sleeping.loop.now());
    // One frame's step, as a ticking timer would have taken.
    const Vec2 step = firstStep(turn.velocity(twins.sleeping->settings().pointer), 0, frame,
                                twins.sleeping->settings().pointer.smoothing);
    const auto moved = std::get<MouseEvent>(twins.sleeping.input->events()[first]).point;
    EXPECT_NEAR(moved.x, 700 + step.x, 1e-9);
    EXPECT_TRUE(twins.sleeping.loop.frameTimerRuns());
}

} // namespace
} // namespace hovrin::test
