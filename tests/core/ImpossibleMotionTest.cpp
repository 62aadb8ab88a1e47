// Readings no head can give: angles beyond any attitude, and turns faster than any head. Each
// is a glitch that, like a gap, breaks the movement and is never motion or a gesture; the
// stream goes on normally after it.

#include "DetectorRun.h"
#include "core/AngleMath.h"
#include "core/GestureDetector.h"
#include "core/HeadMotionLimits.h"
#include "core/MotionDifferentiator.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using AngleMath::radians;
using test::HeadMotionFixture;
using test::runDetector;

struct Glitch {
    friend void PrintTo(const Glitch& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Radians, replacing one sample of a still stream at 50 Hz.
    double yaw, pitch, roll;
};

const Glitch glitches[] = {
    {"pitch1e30", 0, 1e30, 0},
    {"minusPitch1e30", 0, -1e30, 0},
    {"yaw1e15", 1e15, 0, 0},
    {"roll1e15", 0, 0, 1e15},
    {"yawJump170", radians(170), 0, 0},
    {"pitchJump170", 0, radians(170), 0},
    {"pitchDip90", 0, radians(-90), 0},
    {"rollJump170", 0, 0, radians(170)},
    // Beyond any attitude, yet within half a degree of the still head once wrapped: only the
    // attitude check can tell, as the turn looks like 25°/s.
    {"yawTwoTurnsAndAHalfDegree", radians(720.5), 0, 0},
    {"pitchOneTurnAndAHalfDegree", 0, radians(360.5), 0},
    {"rollTwoTurnsAndAHalfDegree", 0, 0, radians(720.5)},
};

std::string glitchName(const testing::TestParamInfo<Glitch>& info) {
    return info.param.name;
}

// A still head at 50 Hz for 2 s with the glitch in place of the sample at 1 s.
std::vector<MotionSample> stillWith(const Glitch& g) {
    HeadMotionFixture fx(50);
    fx.rest(2.0);
    std::vector<MotionSample> samples = fx.samples();
    MotionSample& s = samples[50];
    s = {s.timestamp, g.yaw, g.pitch, g.roll};
    return samples;
}

class ImpossibleReading : public testing::TestWithParam<Glitch> {};

TEST_P(ImpossibleReading, GivesNoRatesAroundItAndRatesAgainTwoSamplesLater) {
    MotionDifferentiator d;
    const std::vector<MotionSample> samples = stillWith(GetParam());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto rates = d.push(samples[i]);
        if (i == 50 || i == 51) {
            EXPECT_FALSE(rates) << "sample " << i << " gave rates";
        } else if (i > 0) {
            ASSERT_TRUE(rates) << "sample " << i;
            EXPECT_EQ(rates->yaw, 0) << i;
            EXPECT_EQ(rates->pitch, 0) << i;
            EXPECT_EQ(rates->roll, 0) << i;
        }
    }
}

TEST_P(ImpossibleReading, IsNoGestureWhicheverAreEnabled) {
    const std::vector<MotionSample> samples = stillWith(GetParam());
    const auto found = runDetector(samples, HeadGestureSet::all());
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
}

// Right after the glitch a real nod still counts: the glitch broke the movement, not the
// detector.
TEST_P(ImpossibleReading, LeavesTheDetectorReadyForTheNextNod) {
    const Glitch& g = GetParam();
    HeadMotionFixture fx(50);
    fx.rest(1.0);
    const std::size_t at = fx.size();
    fx.rest(0.5).nod(10, 0.2).rest(1.0);
    std::vector<MotionSample> samples = fx.samples();
    samples[at] = {samples[at].timestamp, g.yaw, g.pitch, g.roll};
    const auto found = runDetector(samples, HeadGestureSet{HeadGesture::nod});
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_NEAR(found[0].event.magnitude, 10, 1e-6);
    EXPECT_GE(found[0].event.startTime, samples[at + 1].timestamp);
}

INSTANTIATE_TEST_SUITE_P(Table, ImpossibleReading, testing::ValuesIn(glitches), glitchName);

// A step that stays (a tracker recentred) costs one sample; the stream goes on from there.
TEST(ImpossibleTurn, AStepThatStaysCostsOneSampleOfRates) {
    MotionDifferentiator d;
    d.push({0, 0, 0, 0});
    ASSERT_TRUE(d.push({0.02, 0, 0, 0}));
    EXPECT_FALSE(d.push({0.04, radians(80), 0, 0}));
    const auto after = d.push({0.06, radians(81), 0, 0});
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->yaw, 50, 1e-9);
}

// Turns a head can make at 100 Hz are motion up to the limit, and glitches past it, on every
// axis.
TEST(ImpossibleTurn, TheLimitHoldsOnEveryAxis) {
    struct Case {
        double rate; // degrees per second
        bool motion;
    };
    const Case cases[] = {{1000, true},
                          {HeadMotionLimits::maxTurnRate * 0.99, true},
                          {HeadMotionLimits::maxTurnRate * 1.01, false},
                          {-HeadMotionLimits::maxTurnRate * 1.01, false}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const Case& c : cases) {
            const double step = radians(c.rate * 0.01);
            MotionDifferentiator d;
            d.push({0, 0, 0, 0});
            const auto rates =
                d.push({0.01, axis == 0 ? step : 0, axis == 1 ? step : 0, axis == 2 ? step : 0});
            EXPECT_EQ(bool(rates), c.motion) << "axis " << axis << " rate " << c.rate;
            if (rates) {
                const double measured = axis == 0   ? rates->yaw
                                        : axis == 1 ? rates->pitch
                                                    : rates->roll;
                EXPECT_NEAR(measured, c.rate, 1e-6);
            }
        }
    }
}

// A dip that would be a nod at a head's pace is none when it is too fast for a head: 20° down
// and back within one sample each at 100 Hz (2,000°/s) is a nod; the same over 0.005 s
// (4,000°/s) is not.
TEST(ImpossibleTurn, ANodTooFastForAHeadIsNone) {
    for (const double dt : {0.01, 0.005}) {
        const std::vector<MotionSample> samples{{0, 0, 0, 0},
                                                {0.1, 0, 0, 0},
                                                {0.1 + dt, 0, radians(-20), 0},
                                                {0.1 + 2 * dt, 0, 0, 0},
                                                {0.1 + 3 * dt, 0, 0, 0}};
        const auto found = runDetector(samples, HeadGestureSet{HeadGesture::nod});
        EXPECT_EQ(found.size(), dt == 0.01 ? 1u : 0u) << dt << testing::PrintToString(found);
    }
}

} // namespace
} // namespace hovrin
