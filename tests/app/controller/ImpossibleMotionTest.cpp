// One reading no head can give, inside a still stream while tracking: neither a gesture (a nod
// would click) nor motion (a rate would fling the pointer).

#include "ControllerRig.h"
#include "Motion.h"
#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin::test {
namespace {

TEST(ImpossibleMotion, OneReadingNoHeadCanGiveNeitherClicksNorMoves) {
    struct Case {
        const char* name;
        double yaw, pitch, roll; // radians
    };
    const Case cases[] = {
        {"pitch 1e30", 0, 1e30, 0},
        {"yaw 1e15", 1e15, 0, 0},
        {"yaw jump of 170°", AngleMath::radians(170), 0, 0},
        {"pitch dip of 170°", 0, AngleMath::radians(-170), 0},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        ASSERT_TRUE(rig->trackingEnabled()) << c.name;
        HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
        fx.rest(2.0);
        std::vector<MotionSample> samples = fx.samples();
        MotionSample& odd = samples[50];
        odd = {odd.timestamp, c.yaw, c.pitch, c.roll};
        rig.play(samples);
        rig.runFrames(0.5);
        EXPECT_TRUE(rig.mouseEventsFrom(0).empty()) << c.name;
        EXPECT_EQ(rig.log->count("Gesture "), 0u) << c.name;
    }
}

} // namespace
} // namespace hovrin::test
