/*
 * Tests the shortest signed turn between two angles, the degree and radian conversions, and the
 * basic arithmetic of Vec2. The wrap is checked first against worked values and then over a grid,
 * by properties that hold for any pair.
 */
#include "core/AngleMath.h"

#include "core/Vec2.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace hovrin {
namespace {

// Expected is a minus b, brought into half a turn either way; a positive result means a lies ahead
// of b.
struct WrapCase {
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.a << " - " << c.b; }
    double a, b, expected; // degrees
};

class WrappedDeltaDegrees : public testing::TestWithParam<WrapCase> {};

TEST_P(WrappedDeltaDegrees, GivesTheShortestSignedTurn) {
    const WrapCase c = GetParam();
    EXPECT_NEAR(AngleMath::wrappedDeltaDegrees(c.a, c.b), c.expected, 1e-9);
    // The radian form agrees with the degree form.
    EXPECT_NEAR(AngleMath::wrappedDelta(AngleMath::radians(c.a), AngleMath::radians(c.b)),
                AngleMath::radians(c.expected), 1e-12);
}

// 100 - (-100) = 200 is more than half a turn, so it becomes 200 - 360 = -160. For 1e4, 27 whole
// turns make 9720 and leave 280, which becomes -80; one single correction by 360 would not be
// enough.
INSTANTIATE_TEST_SUITE_P(Table, WrappedDeltaDegrees,
                         testing::Values(WrapCase{0, 0, 0}, WrapCase{350, 0, -10},
                                         WrapCase{0, 350, 10}, WrapCase{-179, 179, 2},
                                         WrapCase{179, -179, -2}, WrapCase{10, 20, -10},
                                         WrapCase{725, 0, 5}, WrapCase{-725, 0, -5},
                                         WrapCase{100, -100, -160}, WrapCase{1e4, 0, 280 - 360}));

// Together the two properties fix the answer, except at exactly half a turn, where either sign
// would pass.
TEST(WrappedDelta, StaysWithinHalfATurnAndDiffersFromTheRawDifferenceByWholeTurns) {
    for (int ia = -20; ia <= 20; ++ia) {
        for (int ib = -20; ib <= 20; ++ib) {
            const double a = ia * 47.3; // steps that do not divide 360, up to ±946°
            const double b = ib * 31.7;
            const double d = AngleMath::wrappedDeltaDegrees(a, b);
            ASSERT_LE(std::abs(d), 180 + 1e-9) << a << " " << b;
            // The number of turns removed from the raw difference, which has to be whole.
            const double turns = (a - b - d) / 360;
            ASSERT_NEAR(turns, std::round(turns), 1e-9) << a << " " << b;
        }
    }
}

TEST(AngleConversion, DegreesAndRadiansAreInverse) {
    EXPECT_DOUBLE_EQ(AngleMath::degrees(std::numbers::pi), 180);
    EXPECT_DOUBLE_EQ(AngleMath::radians(90), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(AngleMath::radians(-45), -std::numbers::pi / 4);
    for (double x : {-720.0, -33.3, 0.0, 8.0, 179.99}) {
        // The round trip gets a small absolute tolerance because each conversion may round.
        EXPECT_NEAR(AngleMath::degrees(AngleMath::radians(x)), x, 1e-12);
    }
}

TEST(Vec2, LengthDistanceAndArithmetic) {
    const Vec2 a{3, 4};
    const Vec2 b{-1, 1};
    EXPECT_DOUBLE_EQ(a.length(), 5);
    // The difference is (4, 3), whose length is again 5.
    EXPECT_DOUBLE_EQ(a.distance(b), 5);
    EXPECT_DOUBLE_EQ(b.distance(a), 5);
    EXPECT_EQ(a + b, (Vec2{2, 5}));
    EXPECT_EQ(a - b, (Vec2{4, 3}));
    EXPECT_EQ(a * -2, (Vec2{-6, -8}));
    Vec2 c = a;
    c += b;
    EXPECT_EQ(c, (Vec2{2, 5}));
    // (2, 5) - (3, 4) = (-1, 1), which undoes the addition and leaves b.
    c -= a;
    EXPECT_EQ(c, b);
    EXPECT_EQ(Vec2::zero, (Vec2{0, 0}));
    // Equality is exact, with no tolerance even for a difference of 1e-7.
    EXPECT_NE(a, (Vec2{3, 4.0000001}));
}

} // namespace
} // namespace hovrin
