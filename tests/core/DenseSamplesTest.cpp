// Streams far denser than any tracker sends: the detector thins them to a bounded history, so
// they cost bounded work per sample, and still finds the gestures a tracker's rate shows.

#include "DetectorRun.h"
#include "support/HeadMotionFixture.h"

#include <gtest/gtest.h>

namespace hovrin {
namespace {

using test::HeadMotionFixture;
using test::runDetector;

struct Movement {
    friend void PrintTo(const Movement& m, std::ostream* os) { *os << m.name; }
    const char* name;
    HeadGesture expected;
    void (*build)(HeadMotionFixture&);
};

const Movement movements[] = {
    {"nod", HeadGesture::nod, [](HeadMotionFixture& fx) { fx.rest(0.5).nod(8, 0.2).rest(0.5); }},
    {"shake", HeadGesture::shake,
     [](HeadMotionFixture& fx) { fx.rest(0.5).shake(15, 4, 0.8).rest(0.5); }},
};

std::string movementName(const testing::TestParamInfo<Movement>& info) {
    return info.param.name;
}

class DenseStream : public testing::TestWithParam<Movement> {};

// The same movement at 100 Hz and at 1, 20 and 100 kHz: one event of the same kind and nearly the
// same size (a shake's swing is measured where it first reaches the amplitude, which a
// coarser rate overshoots), recognised within a few milliseconds of the other.
TEST_P(DenseStream, FindsWhatATrackersRateFinds) {
    HeadMotionFixture slow(100);
    GetParam().build(slow);
    const auto reference = runDetector(slow.samples());
    ASSERT_EQ(reference.size(), 1u) << testing::PrintToString(reference);
    ASSERT_EQ(reference[0].event.gesture, GetParam().expected);

    for (const double rate : {1000.0, 20'000.0, 100'000.0}) {
        HeadMotionFixture dense(rate);
        GetParam().build(dense);
        const auto found = runDetector(dense.samples());
        ASSERT_EQ(found.size(), 1u) << rate << " Hz: " << testing::PrintToString(found);
        EXPECT_EQ(found[0].event.gesture, GetParam().expected) << rate;
        EXPECT_NEAR(found[0].event.magnitude, reference[0].event.magnitude, 2) << rate;
        EXPECT_NEAR(found[0].event.time, reference[0].event.time, 0.02) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DenseStream, testing::ValuesIn(movements), movementName);

// A head at rest, sampled a microsecond apart, gives nothing and leaves the detector as ready
// as before.
TEST(DenseStream, StillHeadAMicrosecondApartThenANodAtATrackersRate) {
    GestureDetector d;
    HeadMotionFixture still(1'000'000);
    still.rest(0.3);
    EXPECT_TRUE(runDetector(d, still.samples()).empty());
    HeadMotionFixture next(50, 1, 0, still.lastTime() + 0.02);
    next.rest(0.5).nod(8, 0.2).rest(0.5);
    const auto found = runDetector(d, next.samples());
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].event.gesture, HeadGesture::nod);
}

} // namespace
} // namespace hovrin
