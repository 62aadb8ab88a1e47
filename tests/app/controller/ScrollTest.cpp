// Scroll mode: whole wheel pixels from the smoothed head displacement, the fraction carried to
// the next frame, the sign, and amounts that do not fit the wheel's 32 bits.

#include "ControllerRig.h"
#include "Motion.h"
#include "app/Controller/ScrollAccumulator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <variant>

namespace hovrin::test {
namespace {

using Wheel = ScrollAccumulator::Wheel;
constexpr std::int32_t maxWheel = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minWheel = std::numeric_limits<std::int32_t>::min();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each turn of the loop checks the same positive remainders, 0.9 and then 0.8, while the posted
// wheel changes sign. The remainder therefore stays in the direction of the head displacement, and
// inversion affects only what goes out.
TEST(ScrollAccumulator, CarriesTheFractionUntilItMakesAWholePixel) {
    for (const bool invert : {false, true}) {
        ScrollAccumulator scroll;
        // 1.5 points at speed 1 are 0.9 pixels: nothing yet.
        EXPECT_EQ(scroll.add({0, 1.5}, 1, invert), std::nullopt);
        EXPECT_NEAR(scroll.remainder().y, 0.9, 1e-12);
        // 1.8 pixels: one goes out, downward unless inverted, and 0.8 waits.
        EXPECT_EQ(scroll.add({0, 1.5}, 1, invert), (Wheel{invert ? 1 : -1, 0}));
        EXPECT_NEAR(scroll.remainder().y, 0.8, 1e-12);
    }
}

TEST(ScrollAccumulator, TruncatesTowardZeroOnEachAxis) {
    // Wheel lists vertical first, so the y displacement appears as the first number. Without
    // inversion both axes are negated: 2.4 pixels in y give -2, and -1.2 pixels in x give 1.
    // Truncation, unlike rounding down, leaves -0.2 in x rather than 0.8, so both directions
    // scroll alike.
    ScrollAccumulator scroll;
    // x: -1.2 pixels, y: 2.4 pixels.
    EXPECT_EQ(scroll.add({-2, 4}, 1, false), (Wheel{-2, 1}));
    EXPECT_NEAR(scroll.remainder().x, -0.2, 1e-12);
    EXPECT_NEAR(scroll.remainder().y, 0.4, 1e-12);
    // The remainder is still (-0.2, 0.4) here, so reset has something to clear.
    scroll.reset();
    EXPECT_EQ(scroll.remainder(), Vec2::zero);
}

struct WheelCase {
    const char* name;
    double pixels;
    std::int32_t expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelAmount : public testing::TestWithParam<WheelCase> {};

// Converting a double to an integer type that can't hold it is undefined behaviour in C++, so the
// range has to be checked before the cast.
TEST_P(WheelAmount, SaturatesAndNeverConvertsANonFiniteValue) {
    EXPECT_EQ(ScrollAccumulator::wheelAmount(GetParam().pixels), GetParam().expected);
}

// Both 32-bit limits are exact as doubles, so the cases one past them test the boundary itself.
// Finite values beyond it clamp to the nearest limit, but infinities give 0 as NaN does: 1e300
// yields maxWheel, inf yields nothing.
INSTANTIATE_TEST_SUITE_P(Values, WheelAmount,
                         testing::Values(WheelCase{"zero", 0, 0}, WheelCase{"small", -3, -3},
                                         WheelCase{"largestThatFits", 2147483647.0, maxWheel},
                                         WheelCase{"justPastTheTop", 2147483648.0, maxWheel},
                                         WheelCase{"huge", 1e300, maxWheel},
                                         WheelCase{"smallestThatFits", -2147483648.0, minWheel},
                                         WheelCase{"justPastTheBottom", -2147483649.0, minWheel},
                                         WheelCase{"hugeNegative", -1e300, minWheel},
                                         WheelCase{"notANumber", nan, 0},
                                         WheelCase{"infinity", inf, 0},
                                         WheelCase{"minusInfinity", -inf, 0}),
                         CaseName{});

TEST(ScrollAccumulator, HugeAmountsSaturateAndLeaveOnlyTheFraction) {
    ScrollAccumulator scroll;
    // At 0.6 pixels per point this is 6e11 pixels on each axis, far past 32 bits. The negative y
    // becomes the positive vertical limit, and the positive x the negative horizontal one.
    EXPECT_EQ(scroll.add({1e12, -1e12}, 1, false), (Wheel{maxWheel, minWheel}));
    // Whole pixels that didn't fit are discarded. If they were carried over, later frames would go
    // on scrolling at the limit long after the head had stopped.
    EXPECT_LT(std::abs(scroll.remainder().x), 1.0);
    EXPECT_LT(std::abs(scroll.remainder().y), 1.0);
}

TEST(ScrollAccumulator, ANonFiniteAmountIsDroppedWithoutSpoilingLaterScrolling) {
    struct Case {
        Vec2 displacement;
        double speed;
    };
    // The last case has only finite inputs, but their product overflows to infinity, so checking
    // the arguments alone would not catch it.
    for (const Case c : {Case{{0, 1.5}, nan}, Case{{0, 1.5}, inf}, Case{{nan, nan}, 1},
                         Case{{-inf, inf}, 1}, Case{{0, 1e308}, 1e308}}) {
        ScrollAccumulator scroll;
        EXPECT_EQ(scroll.add(c.displacement, c.speed, false), std::nullopt);
        EXPECT_EQ(scroll.remainder(), Vec2::zero);
        // This adds 0.9 pixels and the next call makes it 1.8, so one pixel goes out. A NaN kept
        // in the remainder would turn every later sum into NaN.
        scroll.add({0, 1.5}, 1, false);
        EXPECT_EQ(scroll.add({0, 1.5}, 1, false), (Wheel{-1, 0}));
    }
    // One bad axis leaves the other alone.
    ScrollAccumulator scroll;
    // The 2 points in y are 1.2 pixels and still give one wheel pixel, while the NaN in x counts
    // as 0.
    EXPECT_EQ(scroll.add({nan, 2}, 1, false), (Wheel{-1, 0}));
}

// Scroll mode with the head looking down for one frame.
struct ScrollingDown {
    ControllerRig rig;
    // Index of the first event recorded after the setup, so that scrolls() skips whatever the mode
    // change and the deliveries recorded.
    std::size_t firstEvent = 0;

    explicit ScrollingDown(AppSettings settings) : rig(RigOptions{.settings = settings}) {
        rig->setMode(TrackingMode::scroll);
        rig.frame();
        // The clock must advance before the samples are made, because headphoneNow reads it and
        // the velocity target is set at the current instant. The next frame then has 1/120 s to
        // cover.
        rig.loop.advance(1.0 / 120);
        RatePair::make(headphoneNow(rig), 0, -60).deliver(rig);
        firstEvent = rig.input->events().size();
        rig.frame();
    }

    // Reads from firstEvent to the end of the recording, so frames a test runs later are included
    // too.
    std::vector<RecordingInputEvents::Scroll> scrolls() const {
        std::vector<RecordingInputEvents::Scroll> out;
        const auto& events = rig.input->events();
        for (std::size_t i = firstEvent; i < events.size(); ++i) {
            if (const auto* s = std::get_if<RecordingInputEvents::Scroll>(&events[i])) {
                out.push_back(*s);
            }
        }
        return out;
    }
};

AppSettings scrollSettings(double speed, bool invert) {
    AppSettings s;
    s.hasCompletedOnboarding = true;
    s.pointer.scrollSpeed = speed;
    s.pointer.invertScroll = invert;
    return s;
}

TEST(ScrollMode, LookingDownScrollsDownWithoutMovingThePointer) {
    for (const bool invert : {false, true}) {
        ScrollingDown down(scrollSettings(1, invert));
        const auto scrolls = down.scrolls();
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(scrolls[0].horizontal, 0);
        if (invert) {
            EXPECT_GT(scrolls[0].vertical, 0);
        } else {
            EXPECT_LT(scrolls[0].vertical, 0);
        }
        // Starts from index 0 instead of firstEvent, so the setup is covered as well.
        EXPECT_TRUE(down.rig.mouseEventsFrom(0).empty());
    }
}

// A stored speed far beyond any real one (a 1e308 once sent thousands of wheel clicks for one
// nod) scrolls as the bound does, either way round.
TEST(ScrollMode, AScrollSpeedBeyondItsBoundScrollsAsTheBound) {
    // Every call builds a new rig, so no fraction carries over from one speed to the next. An
    // empty result returns 0 after the failed expectation, which avoids indexing an empty vector.
    const auto wheel = [](double speed) {
        ScrollingDown down(scrollSettings(speed, false));
        const auto scrolls = down.scrolls();
        EXPECT_EQ(scrolls.size(), 1u) << "speed " << speed;
        return scrolls.empty() ? 0 : scrolls[0].vertical;
    };
    const std::int32_t atBound = wheel(ScrollAccumulator::scrollSpeedLimit);
    // If nothing scrolled at the bound, the comparisons below could hold with 0 on both sides.
    ASSERT_LT(atBound, 0);
    // Each amount is truncated before doubling, hence the tolerance: 20.7 pixels at half speed
    // become 20 and double to 40, while 41.4 at full speed become 41.
    EXPECT_NEAR(atBound, 2 * wheel(ScrollAccumulator::scrollSpeedLimit / 2), 2)
        << "within the bound the speed is taken as stored";
    for (const double speed : {40.001, 1e15, 1e308}) {
        EXPECT_EQ(wheel(speed), atBound) << "speed " << speed;
        // Truncation toward zero is symmetric, so a negative speed gives the exact opposite
        // amount.
        EXPECT_EQ(wheel(-speed), -atBound) << "speed " << -speed;
    }
}

// The stored value stays as it is; the log says once that it is not taken as stored, and
// again only for another value beyond a bound.
TEST(ScrollMode, AStoredValueBeyondItsBoundIsKeptAndLoggedOnce) {
    const std::string scrollLine = "scrollSpeed 1e+308 is beyond ±40";
    ScrollingDown down(scrollSettings(1e308, false));
    EXPECT_EQ(down.rig.log->count(scrollLine), 1u);
    AppSettings settings = down.rig->settings();
    // Changes an unrelated field, so new settings arrive with the same scroll speed.
    settings.showHUD = false;
    down.rig->setSettings(settings);
    down.rig.runFrames(0.5);
    EXPECT_EQ(down.rig.log->count(scrollLine), 1u) << "logged again for the same value";
    EXPECT_EQ(down.rig->settings().pointer.scrollSpeed, 1e308);

    // Each setting is tracked separately: the sensitivity gets its own line without the scroll
    // line being repeated.
    settings.pointer.sensitivity = -1e308;
    down.rig->setSettings(settings);
    EXPECT_EQ(down.rig.log->count("sensitivity -1e+308 is beyond ±40"), 1u);
    EXPECT_EQ(down.rig.log->count(scrollLine), 1u);

    // A value within the bound ends the silence, so the same 1e308 counts as new when it returns.
    settings.pointer.scrollSpeed = 2;
    down.rig->setSettings(settings);
    settings.pointer.scrollSpeed = 1e308;
    down.rig->setSettings(settings);
    EXPECT_EQ(down.rig.log->count(scrollLine), 2u) << "back beyond after a value within";
}

TEST(ScrollMode, ANonFiniteScrollSpeedPostsNothingAndScrollingRecoversWithAFiniteOne) {
    ScrollingDown down(scrollSettings(nan, false));
    EXPECT_TRUE(down.scrolls().empty());

    down.rig->setSettings(scrollSettings(1, false));
    down.rig.loop.advance(1.0 / 120);
    RatePair::make(headphoneNow(down.rig), 0, -60).deliver(down.rig);
    down.rig.frame();
    // firstEvent hasn't moved, so this covers both frames, and the single scroll must come from
    // the second.
    const auto scrolls = down.scrolls();
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_LT(scrolls[0].vertical, 0);
    EXPECT_GT(scrolls[0].vertical, -100) << "nothing left over from the bad frame";
}

} // namespace
} // namespace hovrin::test
