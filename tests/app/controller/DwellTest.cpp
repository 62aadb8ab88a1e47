// Dwell in the frame loop: the ring, the click, the key-idle gate and the smart probe with its
// answers matched to the spot they were asked about.

#include "ControllerRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace hovrin::test {
namespace {

// Head motion cut into parts the test can play one after another, with its own questions and
// answers in between.
class DwellScene {
public:
    explicit DwellScene(bool smart) : rig(RigOptions{.settings = settings(smart)}) {
        m_fx.emplace(50, 1, 0, headphoneNow(rig) + 0.01);
        m_fx->pose(0, 0, 0).rest(0.1);
        flush();
    }

    static AppSettings settings(bool smart) {
        AppSettings s;
        s.hasCompletedOnboarding = true;
        s.dwell.smart = smart;
        return s;
    }

    // A head turn that carries the pointer far beyond the dwell radius, then a rest.
    void moveAndRest(double rest) {
        m_fx->turn(-6, 0, 0.3).rest(rest);
        flush();
    }
    void rest(double seconds) {
        m_fx->rest(seconds);
        flush();
    }

    std::vector<MouseEvent> clicks() const {
        std::vector<MouseEvent> downs;
        for (const MouseEvent& m : rig.mouseEventsFrom(0)) {
            if (m.type == MouseEventType::leftDown) {
                downs.push_back(m);
            }
        }
        return downs;
    }
    std::size_t shownRingsSince(std::size_t first) const {
        const auto& rings = rig.overlays->rings;
        return static_cast<std::size_t>(
            std::count_if(rings.begin() + static_cast<std::ptrdiff_t>(first), rings.end(),
                          [](const RecordingOverlays::Ring& r) { return r.progress.has_value(); }));
    }
    Vec2 pointer() const { return *rig.input->pointerLocation(); }

    ControllerRig rig;

private:
    void flush() {
        const auto& samples = m_fx->samples();
        rig.play({samples.begin() + static_cast<std::ptrdiff_t>(m_played), samples.end()});
        m_played = samples.size();
    }

    std::optional<HeadMotionFixture> m_fx;
    std::size_t m_played = 0;
};

TEST(Dwell, RestingAfterAMoveFillsTheRingAndClicksThere) {
    DwellScene scene(false);
    scene.moveAndRest(1.5);
    const auto clicks = scene.clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].point, scene.pointer());
    EXPECT_TRUE(scene.rig.probe->questions.empty());
    EXPECT_EQ(scene.rig->lastTriggerDescription().toStdString(),
              "Hover (rest the pointer) → Left click");

    // The ring rose from a fifth of the way to full, and was then hidden again.
    std::vector<double> progress;
    for (const auto& ring : scene.rig.overlays->rings) {
        if (ring.progress) {
            progress.push_back(*ring.progress);
        }
    }
    ASSERT_GT(progress.size(), 10u);
    EXPECT_GE(progress.front(), 0.2);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_FALSE(scene.rig.overlays->rings.back().progress);

    // Staying put never clicks again.
    scene.rest(2.0);
    EXPECT_EQ(scene.clicks().size(), 1u);
}

TEST(Dwell, AKeyPressFreezesItUntilTheKeyboardHasRestedASecondAndAHalf) {
    DwellScene scene(false);
    scene.moveAndRest(0.1);
    scene.rig.input->pressKey();
    const double pressed = scene.rig.loop.now();
    const std::size_t ringsAtPress = scene.rig.overlays->rings.size();

    scene.rest(1.45);
    EXPECT_TRUE(scene.clicks().empty());
    EXPECT_EQ(scene.shownRingsSince(ringsAtPress), 0u);

    // The anchor is old by now, so the first frame that may run dwell fires it.
    scene.rest(0.2);
    ASSERT_EQ(scene.clicks().size(), 1u);
    const auto& events = scene.rig.input->events();
    const auto& times = scene.rig.input->times();
    double clickedAt = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (const auto* m = std::get_if<MouseEvent>(&events[i]);
            m && m->type == MouseEventType::leftDown) {
            clickedAt = times[i];
        }
    }
    EXPECT_GE(clickedAt - pressed, AppController::dwellKeyIdle);
    EXPECT_LT(clickedAt - pressed, AppController::dwellKeyIdle + 2 * AppController::frameInterval);
}

TEST(SmartDwell, AClickableAnswerShowsTheRingAndClicks) {
    DwellScene scene(true);
    scene.moveAndRest(0.3);
    ASSERT_EQ(scene.rig.probe->questions.size(), 1u);
    EXPECT_EQ(scene.rig.probe->questions[0].point, scene.pointer());
    EXPECT_EQ(scene.rig.overlays->shownRings(), 0u) << "no ring before the answer";

    scene.rig.probe->answer(0, true);
    scene.rest(1.0);
    EXPECT_GT(scene.rig.overlays->shownRings(), 0u);
    ASSERT_EQ(scene.clicks().size(), 1u);
    EXPECT_EQ(scene.clicks()[0].point, scene.pointer());
    EXPECT_EQ(scene.rig.probe->questions.size(), 1u) << "one question per spot";
}

TEST(SmartDwell, ANotClickableAnswerNeverShowsTheRingNorClicks) {
    DwellScene scene(true);
    scene.moveAndRest(0.3);
    ASSERT_EQ(scene.rig.probe->questions.size(), 1u);
    scene.rig.probe->answer(0, false);
    scene.rest(2.0);
    EXPECT_EQ(scene.rig.overlays->shownRings(), 0u);
    EXPECT_TRUE(scene.clicks().empty());
}

TEST(SmartDwell, WithoutAnAnswerTheDwellPassesUnclicked) {
    DwellScene scene(true);
    scene.moveAndRest(2.0);
    ASSERT_EQ(scene.rig.probe->questions.size(), 1u);
    // The detector fired and disarmed while the answer was out; a late yes changes nothing.
    scene.rig.probe->answer(0, true);
    scene.rest(1.0);
    EXPECT_TRUE(scene.clicks().empty());
}

TEST(SmartDwell, ALateAnswerAboutAnEarlierSpotIsDropped) {
    DwellScene scene(true);
    scene.moveAndRest(0.3);
    ASSERT_EQ(scene.rig.probe->questions.size(), 1u);
    const Vec2 first = scene.pointer();
    scene.moveAndRest(0.3);
    ASSERT_EQ(scene.rig.probe->questions.size(), 2u);
    const Vec2 second = scene.pointer();
    ASSERT_GT(first.distance(second), 16.0);

    // Yes about the first spot, while the pointer rests on the second: ignored.
    scene.rig.probe->answer(0, true);
    const std::size_t rings = scene.rig.overlays->rings.size();
    scene.rest(0.1);
    EXPECT_EQ(scene.shownRingsSince(rings), 0u);

    // Then the answer about the second spot.
    scene.rig.probe->answer(1, true);
    scene.rest(1.0);
    EXPECT_GT(scene.shownRingsSince(rings), 0u);
    ASSERT_EQ(scene.clicks().size(), 1u);
    EXPECT_EQ(scene.clicks()[0].point, second);
}

TEST(Dwell, SwitchedOffOrUnboundItNeverRuns) {
    for (const bool unbound : {false, true}) {
        AppSettings settings = DwellScene::settings(false);
        if (unbound) {
            settings.actions.set(Trigger::dwell, PointerAction::none);
        } else {
            settings.dwell.enabled = false;
        }
        DwellScene scene(false);
        scene.rig->setSettings(settings);
        scene.moveAndRest(1.5);
        EXPECT_TRUE(scene.clicks().empty());
        EXPECT_EQ(scene.rig.overlays->shownRings(), 0u);
    }
}

} // namespace
} // namespace hovrin::test
