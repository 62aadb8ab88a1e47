#include "core/PointerMapper.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace hovrin {
namespace {

struct AxisCase {
    // GoogleTest finds this friend through the argument type and uses it to print the parameter,
    // instead of dumping the struct's raw bytes.
    friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << "rate " << c.rate; }
    double rate;
    double expected;
};

class AxisSpeedDefaults : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisSpeedDefaults, FollowsTheGainCurve) {
    const AxisCase c = GetParam();
    // The NaN row needs a real 0: if NaN came back, its difference from 0 would compare false
    // against the tolerance and the row would fail.
    EXPECT_NEAR(PointerMapper::axisSpeed(c.rate, PointerSettings{}), c.expected, 1e-9)
        << "rate " << c.rate;
}

// Defaults: sensitivity 1, acceleration 0.6, dead zone 3 deg/s; speed = 28·e·(1 + 0.6·min(e/60,
// 3)).
INSTANTIATE_TEST_SUITE_P(Table, AxisSpeedDefaults,
                         testing::Values(AxisCase{0, 0}, AxisCase{2.9, 0}, AxisCase{3, 0},
                                         AxisCase{-3, 0}, AxisCase{4, 28 * 1 * (1 + 0.6 / 60)},
                                         AxisCase{33, 1092}, AxisCase{-33, -1092},
                                         AxisCase{63, 28 * 60 * 1.6},
                                         AxisCase{183, 28 * 180 * 2.8}, // excess 180: the cap
                                         AxisCase{300, 28 * 297 * 2.8},
                                         AxisCase{-300, -28 * 297 * 2.8},
                                         AxisCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// Gain here is speed / (28·excess), which is 1 + 0.6·min(excess/60, 3): 1.1 at excess 10, 1.6 at
// 60, 2.8 at 180 and still 2.8 at 400.
TEST(AxisSpeed, GainStopsGrowingAtExcess180) {
    const PointerSettings s;
    double previousGain = 0;
    for (double excess = 10; excess <= 400; excess += 10) {
        // The dead zone is added because axisSpeed takes it off again. Excess starts at 10, so the
        // divisor is never zero.
        const double gain = PointerMapper::axisSpeed(s.deadzone + excess, s) / (28 * excess);
        if (excess <= 180) {
            EXPECT_GT(gain, previousGain) << "excess " << excess;
        } else {
            EXPECT_NEAR(gain, 2.8, 1e-12) << "excess " << excess;
        }
        previousGain = gain;
    }
}

struct SettingsCase {
    friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    PointerSettings settings;
    double rate;
    double expected;
};

class AxisSpeedSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(AxisSpeedSettings, EachSettingEntersTheFormula) {
    const SettingsCase& c = GetParam();
    EXPECT_NEAR(PointerMapper::axisSpeed(c.rate, c.settings), c.expected, 1e-9);
}

// Fields not passed keep their defaults. Example: with(2, 0.6, 3) at rate 33 leaves excess 30 and
// gain 1.3, so 28·30·1.3 = 1092, doubled by sensitivity to 2184.
PointerSettings with(double sensitivity, double acceleration, double deadzone) {
    PointerSettings s;
    s.sensitivity = sensitivity;
    s.acceleration = acceleration;
    s.deadzone = deadzone;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AxisSpeedSettings,
    testing::Values(SettingsCase{"doubleSensitivity", with(2, 0.6, 3), 33, 2184},
                    SettingsCase{"noAcceleration", with(1, 0, 3), 33, 28 * 30},
                    SettingsCase{"noDeadzone", with(1, 0.6, 0), 30, 28 * 30 * 1.3},
                    SettingsCase{"wideDeadzone", with(1, 0.6, 40), 33, 0},
                    SettingsCase{"negativeRateWideDeadzone", with(1, 0.6, 10), -70,
                                 -28 * 60 * 1.6}),
    [](const auto& c) { return std::string(c.param.name); });

struct VelocityCase {
    friend void PrintTo(const VelocityCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool invertHorizontal, invertVertical;
    // Rows fill this by position: the second value drives x, the third drives y, and the fourth
    // must have no effect.
    AngularRates rates;
    Vec2 expected;
};

class CursorVelocity : public testing::TestWithParam<VelocityCase> {};

TEST_P(CursorVelocity, SignsAndInversion) {
    const VelocityCase& c = GetParam();
    PointerSettings s;
    s.invertHorizontal = c.invertHorizontal;
    s.invertVertical = c.invertVertical;
    const Vec2 v = PointerMapper::cursorVelocity(c.rates, s);
    EXPECT_NEAR(v.x, c.expected.x, 1e-9);
    EXPECT_NEAR(v.y, c.expected.y, 1e-9);
}

// Positive rates give negative x and y, and each flag flips its own axis only. In the last row -33
// would give y = +1092, which the vertical flag turns into -1092.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorVelocity,
    testing::Values(
        VelocityCase{"yawLeft", false, false, {0, 33, 0, 0}, {-1092, 0}},
        VelocityCase{"yawInverted", true, false, {0, 33, 0, 0}, {1092, 0}},
        VelocityCase{"pitchUp", false, false, {0, 0, 33, 0}, {0, -1092}},
        VelocityCase{"pitchInverted", false, true, {0, 0, 33, 0}, {0, 1092}},
        VelocityCase{"negativeBoth", false, false, {0, -33, -33, 0}, {1092, 1092}},
        VelocityCase{"verticalInversionLeavesX", false, true, {0, 33, 0, 0}, {-1092, 0}},
        VelocityCase{"rollIgnored", false, false, {0, 0, 0, 500}, {0, 0}},
        VelocityCase{"rollIgnoredWithMotion", true, true, {0, 33, -33, -900}, {1092, -1092}}),
    [](const auto& c) { return std::string(c.param.name); });

// A stored sensitivity far beyond any real one moves the pointer as the bound does, instead of
// stopping it (1e308 overflows) or flinging it to an edge (-1e308); within the bound it is
// taken as stored.
TEST(AxisSpeed, SensitivityBeyondItsBoundActsAsTheBound) {
    const auto speed = [](double sensitivity, double rate) {
        PointerSettings s;
        s.sensitivity = sensitivity;
        return PointerMapper::axisSpeed(rate, s);
    };
    constexpr double bound = PointerMapper::sensitivityLimit;
    for (const double rate : {3.5, 33.0, -300.0}) {
        EXPECT_DOUBLE_EQ(speed(bound, rate), bound * speed(1, rate)) << "rate " << rate;
        for (const double beyond : {bound * 1.001, 1e15, 1e308}) {
            EXPECT_EQ(speed(beyond, rate), speed(bound, rate)) << beyond << ", rate " << rate;
            EXPECT_EQ(speed(-beyond, rate), speed(-bound, rate)) << -beyond << ", rate " << rate;
        }
    }
    EXPECT_EQ(speed(-bound, 33), -speed(bound, 33));
}

// A stored acceleration or dead zone beyond its bound moves the pointer as the bound does: a
// huge acceleration overflowed and stopped the pointer, a hugely negative one flung it to an
// edge, a huge dead zone left it still and a negative one let a resting head's jitter drive it.
// Within the bound a value is taken as stored.
TEST(AxisSpeed, AccelerationAndDeadzoneBeyondTheirBoundsActAsTheBound) {
    struct Field {
        const char* name;
        double PointerSettings::*member;
        SettingRange range;
        double within;
    };
    const Field fields[] = {
        {"acceleration", &PointerSettings::acceleration, PointerMapper::accelerationRange, 1.7},
        {"deadzone", &PointerSettings::deadzone, PointerMapper::deadzoneRange, 17},
    };
    for (const Field& field : fields) {
        const auto speed = [&](double value, double rate) {
            PointerSettings s;
            s.*field.member = value;
            return PointerMapper::axisSpeed(rate, s);
        };
        for (const double rate : {0.0, 0.5, 33.0, -300.0, 600.0}) {
            SCOPED_TRACE(std::string(field.name) + ", rate " + std::to_string(rate));
            for (const double beyond : {1e-3, 10.0, 1e15, 1e308}) {
                EXPECT_EQ(speed(field.range.high + beyond, rate), speed(field.range.high, rate))
                    << field.range.high + beyond;
                EXPECT_EQ(speed(field.range.low - beyond, rate), speed(field.range.low, rate))
                    << field.range.low - beyond;
            }
        }
        // Within, the value is used as stored, not moved towards an end.
        EXPECT_NE(speed(field.within, 300), speed(field.range.high, 300)) << field.name;
        EXPECT_NE(speed(field.within, 300), speed(field.range.low, 300)) << field.name;
    }
    // At the bounds the pointer still follows a quick turn, and a still head moves nothing.
    PointerSettings s;
    s.deadzone = -5;
    EXPECT_EQ(PointerMapper::axisSpeed(0, s), 0);
    s.deadzone = 1e308;
    EXPECT_GT(PointerMapper::axisSpeed(600, s), 0);
    s = PointerSettings{};
    for (const double acceleration : {-1e308, 1e308}) {
        s.acceleration = acceleration;
        EXPECT_GT(PointerMapper::axisSpeed(100, s), 0) << acceleration;
        EXPECT_TRUE(std::isfinite(PointerMapper::axisSpeed(100, s))) << acceleration;
    }
}

} // namespace
} // namespace hovrin
