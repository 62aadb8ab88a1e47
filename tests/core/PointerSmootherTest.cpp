#include "core/PointerSmoother.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hovrin {
namespace {

constexpr double frame120 = 1.0 / 120;

// A smoother whose velocity is exactly v: smoothing 0 jumps to the target in one step.
PointerSmoother movingAt(Vec2 v, double now) {
    PointerSmoother s;
    s.setTarget(v, now);
    s.step(now, frame120, 0);
    return s;
}

TEST(PointerSmoother, StartsAtRestAndGivesNothingWithoutATarget) {
    PointerSmoother s;
    EXPECT_EQ(s.velocity(), Vec2::zero);
    EXPECT_EQ(s.step(0, frame120, 0), Vec2::zero);
    EXPECT_EQ(s.velocity(), Vec2::zero);
}

TEST(PointerSmoother, NonPositiveFrameChangesNothing) {
    for (double dt : {0.0, -frame120}) {
        PointerSmoother s = movingAt({300, -200}, 0);
        s.setTarget({900, 900}, 0);
        EXPECT_EQ(s.step(0, dt, 0), Vec2::zero) << "dt " << dt;
        EXPECT_EQ(s.velocity(), (Vec2{300, -200})) << "dt " << dt;
    }
}

struct StaleCase {
    friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << "now " << c.now; }
    double now;
    bool used;
};

class SmootherStaleness : public testing::TestWithParam<StaleCase> {};

// The target set at 0 is fresh up to and including 0.12 s.
TEST_P(SmootherStaleness, TargetExpiresAfter120ms) {
    const StaleCase c = GetParam();
    PointerSmoother s;
    s.setTarget({600, -60}, 0);
    const Vec2 moved = s.step(c.now, frame120, 0);
    if (c.used) {
        EXPECT_EQ(s.velocity(), (Vec2{600, -60}));
        EXPECT_EQ(moved, (Vec2{600, -60}) * frame120);
    } else {
        EXPECT_EQ(s.velocity(), Vec2::zero);
        EXPECT_EQ(moved, Vec2::zero);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SmootherStaleness,
                         testing::Values(StaleCase{0, true}, StaleCase{0.05, true},
                                         StaleCase{PointerSmoother::staleAfter, true},
                                         StaleCase{0.1201, false}, StaleCase{5, false}));

struct SmoothingCase {
    friend void PrintTo(const SmoothingCase& c, std::ostream* os) {
        *os << "smoothing " << c.smoothing << " dt " << c.dt;
    }
    double smoothing;
    double dt;
    double expectedK; // fraction of the gap to the target closed in one step
};

class SmootherFactor : public testing::TestWithParam<SmoothingCase> {};

TEST_P(SmootherFactor, OneStepClosesTheExpectedFraction) {
    const SmoothingCase c = GetParam();
    PointerSmoother s;
    s.setTarget({1000, -400}, 0);
    const Vec2 moved = s.step(0, c.dt, c.smoothing);
    EXPECT_NEAR(s.velocity().x, 1000 * c.expectedK, 1e-9);
    EXPECT_NEAR(s.velocity().y, -400 * c.expectedK, 1e-9);
    EXPECT_NEAR(moved.x, s.velocity().x * c.dt, 1e-12);
    EXPECT_NEAR(moved.y, s.velocity().y * c.dt, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmootherFactor,
    testing::Values(SmoothingCase{0, frame120, 1}, SmoothingCase{-1, frame120, 1},
                    SmoothingCase{0.55, frame120, 1 - std::sqrt(0.55)}, // ≈ 0.2584
                    SmoothingCase{0.55, 1.0 / 60, 0.45},
                    SmoothingCase{0.97, frame120, 1 - std::sqrt(0.97)}, // ≈ 0.0151
                    SmoothingCase{1.5, frame120, 1 - std::sqrt(0.97)},  // capped at 0.97
                    SmoothingCase{1, 1.0 / 60, 0.03}));

TEST(PointerSmoother, SlowTailIsCutOnlyWhenTheTargetIsZero) {
    // Stale target: the decayed velocity is under 2 pt/s, so it stops dead.
    PointerSmoother stale = movingAt({1.5, 1.0}, 0);
    EXPECT_EQ(stale.step(1.0, frame120, 0.55), Vec2::zero);
    EXPECT_EQ(stale.velocity(), Vec2::zero);

    // A fresh explicit zero target cuts the same way.
    PointerSmoother zeroTarget = movingAt({1.5, 1.0}, 0);
    zeroTarget.setTarget(Vec2::zero, 0.01);
    EXPECT_EQ(zeroTarget.step(0.01, frame120, 0.55), Vec2::zero);

    // A fresh non-zero target moves the same slow velocity towards it instead.
    PointerSmoother fresh = movingAt({1.5, 1.0}, 0);
    fresh.setTarget({100, 0}, 1.0);
    fresh.step(1.0, frame120, 0.55);
    const double k = 1 - std::sqrt(0.55);
    EXPECT_NEAR(fresh.velocity().x, 1.5 + k * (100 - 1.5), 1e-9);
    EXPECT_NEAR(fresh.velocity().y, 1.0 - k * 1.0, 1e-9);

    // Above the stop speed the tail decays without being cut.
    PointerSmoother slowDecay = movingAt({3, 0}, 0);
    slowDecay.step(1.0, frame120, 0.97);
    EXPECT_NEAR(slowDecay.velocity().x, 3 * std::sqrt(0.97), 1e-9);
}

TEST(PointerSmoother, CoastsToATrueStopWhenSamplesStop) {
    PointerSmoother s = movingAt({800, 0}, 0);
    double now = 0;
    int frames = 0;
    while (s.velocity() != Vec2::zero && frames < 1200) {
        now += frame120;
        s.step(now, frame120, 0.55);
        ++frames;
    }
    EXPECT_EQ(s.velocity(), Vec2::zero);
    // 800 · 0.55^(t·60) falls below 2 after about 0.17 s of stale target, past the 0.12 s.
    EXPECT_GT(frames, 14);
    EXPECT_LT(frames, 60);
}

// Samples arrive at 100 Hz and refresh the target; frames run at 60 or 120 per second. The
// velocity at a shared instant must match and the distance travelled differ only by the
// per-frame sampling of the same curve.
struct SmoothedRun {
    double velocityAtHalf = 0;
    double distanceAtHalf = 0;
    double distance = 0;
    double stopTime = -1;
};

SmoothedRun simulate(double fps) {
    PointerSmoother s;
    SmoothedRun run;
    const double dt = 1 / fps;
    const int frames = static_cast<int>(std::lround(1.0 * fps));
    int nextSample = 0;
    for (int f = 1; f <= frames; ++f) {
        const double now = f * dt;
        // Target: 1200 pt/s for 0.4 s, then the samples stop.
        while (nextSample * 0.01 <= now && nextSample * 0.01 < 0.4) {
            s.setTarget({1200, -300}, nextSample * 0.01);
            ++nextSample;
        }
        run.distance += s.step(now, dt, 0.55).x;
        if (f == frames / 4) {
            run.velocityAtHalf = s.velocity().x;
            run.distanceAtHalf = run.distance;
        }
        if (run.stopTime < 0 && now > 0.4 && s.velocity() == Vec2::zero)
            run.stopTime = now;
    }
    return run;
}

TEST(PointerSmoother, SameMotionAt60And120Fps) {
    const SmoothedRun at60 = simulate(60);
    const SmoothedRun at120 = simulate(120);
    // At 0.25 s both have followed the same exponential to the same point.
    EXPECT_NEAR(at60.velocityAtHalf, at120.velocityAtHalf, 1e-6);
    EXPECT_NEAR(at60.distanceAtHalf, at120.distanceAtHalf, 0.03 * at120.distanceAtHalf);
    EXPECT_NEAR(at60.distance, at120.distance, 0.03 * at120.distance);
    ASSERT_GT(at60.stopTime, 0);
    ASSERT_GT(at120.stopTime, 0);
    EXPECT_NEAR(at60.stopTime, at120.stopTime, 2.0 / 60);
}

TEST(PointerSmoother, ResetForgetsVelocityAndTarget) {
    PointerSmoother s = movingAt({500, 500}, 0);
    s.setTarget({500, 500}, 0);
    s.reset();
    EXPECT_EQ(s.velocity(), Vec2::zero);
    EXPECT_EQ(s.step(0, frame120, 0), Vec2::zero);
}

} // namespace
} // namespace hovrin
