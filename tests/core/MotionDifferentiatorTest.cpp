#include "core/MotionDifferentiator.h"

#include "core/AngleMath.h"
#include "support/HeadMotionFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hovrin {
namespace {

using AngleMath::radians;

MotionSample sampleAt(double t, double yawDeg = 0, double pitchDeg = 0, double rollDeg = 0) {
    return {t, radians(yawDeg), radians(pitchDeg), radians(rollDeg)};
}

TEST(MotionDifferentiator, FirstPushGivesNothing) {
    MotionDifferentiator d;
    EXPECT_FALSE(d.push(sampleAt(5, 10, 10, 10)));
}

struct IntervalCase {
    friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << "dt " << c.dt; }
    double dt;
    bool givesRates;
};

class DifferentiatorInterval : public testing::TestWithParam<IntervalCase> {};

// Both bounds are inclusive; measured from time 0 so the interval is exactly the timestamp.
TEST_P(DifferentiatorInterval, RatesOnlyWithinTheBounds) {
    const IntervalCase c = GetParam();
    MotionDifferentiator d;
    d.push(sampleAt(0));
    const auto rates = d.push(sampleAt(c.dt, 1, -2, 0.5));
    ASSERT_EQ(rates.has_value(), c.givesRates) << "dt " << c.dt;
    if (rates) {
        EXPECT_EQ(rates->timestamp, c.dt);
        EXPECT_NEAR(rates->yaw, 1 / c.dt, 1e-9 / c.dt);
        EXPECT_NEAR(rates->pitch, -2 / c.dt, 1e-9 / c.dt);
        EXPECT_NEAR(rates->roll, 0.5 / c.dt, 1e-9 / c.dt);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DifferentiatorInterval,
                         testing::Values(IntervalCase{0.001, false}, IntervalCase{0.0019999, false},
                                         IntervalCase{MotionDifferentiator::minInterval, true},
                                         IntervalCase{0.01, true},
                                         IntervalCase{MotionDifferentiator::maxInterval, true},
                                         IntervalCase{0.2501, false}, IntervalCase{3, false},
                                         IntervalCase{0, false}, IntervalCase{-0.01, false}));

struct SequenceCase {
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    double t0, t1, t2; // t1 gives no rates; t2 comes 0.01 after it
};

class DifferentiatorRecovery : public testing::TestWithParam<SequenceCase> {};

// A rejected interval costs exactly one sample: the rejected sample becomes the reference.
TEST_P(DifferentiatorRecovery, RejectedSampleBecomesTheReference) {
    const SequenceCase c = GetParam();
    MotionDifferentiator d;
    d.push(sampleAt(c.t0, 0));
    EXPECT_FALSE(d.push(sampleAt(c.t1, 40)));
    const auto rates = d.push(sampleAt(c.t2, 41));
    ASSERT_TRUE(rates);
    EXPECT_NEAR(rates->yaw, 1 / (c.t2 - c.t1), 1e-6); // 1 degree since the rejected sample
    EXPECT_EQ(rates->timestamp, c.t2);
}

INSTANTIATE_TEST_SUITE_P(Table, DifferentiatorRecovery,
                         testing::Values(SequenceCase{"gap", 0, 0.2501, 0.2601},
                                         SequenceCase{"repeated", 1, 1, 1.01},
                                         SequenceCase{"backward", 1, 0.5, 0.51}),
                         [](const auto& c) { return std::string(c.param.name); });

// A sample too close to the reference is passed over, so a 1 kHz tracker still gives rates,
// measured over two samples, and a steady turn reads the same as at 100 Hz.
TEST(MotionDifferentiator, SamplesCloserThanTheShortestIntervalKeepTheReference) {
    MotionDifferentiator d;
    d.push(sampleAt(0, 0));
    int withRates = 0;
    for (int i = 1; i <= 99; ++i) {
        const double t = i / 1024.0; // exact in binary: two steps are just under 2 ms
        if (const auto rates = d.push(sampleAt(t, 30 * t))) {
            ++withRates;
            EXPECT_NEAR(rates->yaw, 30, 1e-6) << "at " << t;
        }
    }
    EXPECT_EQ(withRates, 33); // every third sample spans the shortest interval
}

TEST(MotionDifferentiator, TurnAcrossHalfTurnIsShort) {
    MotionDifferentiator d;
    d.push(sampleAt(0, 179, 0, -179));
    const auto rates = d.push(sampleAt(0.01, -179, 0, 179));
    ASSERT_TRUE(rates);
    EXPECT_NEAR(rates->yaw, 200, 1e-6);
    EXPECT_NEAR(rates->roll, -200, 1e-6);
    EXPECT_NEAR(rates->pitch, 0, 1e-9);
}

TEST(MotionDifferentiator, ResetForgetsTheLastSample) {
    MotionDifferentiator d;
    d.push(sampleAt(0));
    ASSERT_TRUE(d.push(sampleAt(0.01, 1)));
    d.reset();
    EXPECT_FALSE(d.push(sampleAt(0.02, 2)));
    EXPECT_TRUE(d.push(sampleAt(0.03, 3)));
}

class DifferentiatorOnFixture : public testing::TestWithParam<double> {};

// A steady pointing turn through ±180° reads as the same steady rate at every sample rate.
TEST_P(DifferentiatorOnFixture, SteadyTurnGivesSteadyRates) {
    test::HeadMotionFixture fx(GetParam());
    fx.pose(170, 10, 0).turn(20, -5, 1.0);
    MotionDifferentiator d;
    int produced = 0;
    for (const MotionSample& s : fx.samples()) {
        if (const auto rates = d.push(s)) {
            ++produced;
            EXPECT_NEAR(rates->yaw, 20, 1e-6) << "t " << s.timestamp;
            EXPECT_NEAR(rates->pitch, -5, 1e-6) << "t " << s.timestamp;
            EXPECT_NEAR(rates->roll, 0, 1e-9);
        }
    }
    EXPECT_EQ(produced, static_cast<int>(fx.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, DifferentiatorOnFixture, testing::Values(25.0, 50.0, 100.0));

} // namespace
} // namespace hovrin
