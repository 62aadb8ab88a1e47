// hovrin-trace gestures on the demo recording: the nod, shake and tilt it was made with come
// out once each, at every sampling rate, and nothing else does.

#include "ToolHarness.h"
#include "ToolPaths.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

const std::vector<std::string> allGestures{"gestures", "--enable", "nod,shake,tiltLeft,tiltRight"};

struct ExpectedEvent {
    std::string gesture;
    double earliestStart, latestStart;
    double earliestTime, latestTime;
    double smallest, largest; // magnitude, degrees
};

// The demo's movements: a 9 degree nod 12.0-12.3 s, a +-15 degree shake 15.0-16.05 s and a
// 25 degree right tilt 18.5-19.6 s. A nod may start at a resting pose up to nodWindow (0.8 s)
// before it is recognised; a shake starts shakeWindow (1.4 s) before it is recognised; a tilt
// starts where the roll first passes 22 degrees and fires 0.3 s later.
const std::vector<ExpectedEvent> demoEvents{
    {"nod", 11.4, 12.05, 12.15, 12.35, 8, 9.5},
    {"shake", 14.3, 15.0, 15.3, 16.05, 12, 30},
    {"tiltRight", 18.65, 18.8, 18.95, 19.35, 22, 25.5},
};

void expectEvents(const std::string& output, const std::vector<ExpectedEvent>& expected) {
    const auto events = jsonLines(output);
    ASSERT_EQ(events.size(), expected.size()) << output;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = expected[i];
        const auto& event = events[i];
        SCOPED_TRACE(event.dump());
        ASSERT_TRUE(event.is_object());
        EXPECT_EQ(event.size(), 4u);
        EXPECT_EQ(event.value("gesture", ""), e.gesture);
        const double start = event.value("startTime", -1.0);
        const double time = event.value("time", -1.0);
        const double magnitude = event.value("magnitude", -1.0);
        EXPECT_GE(start, e.earliestStart);
        EXPECT_LE(start, e.latestStart);
        EXPECT_GE(time, e.earliestTime);
        EXPECT_LE(time, e.latestTime);
        EXPECT_LE(start, time);
        EXPECT_GE(magnitude, e.smallest);
        EXPECT_LE(magnitude, e.largest);
    }
}

class DemoGesturesAtRate : public testing::TestWithParam<int> {};

TEST_P(DemoGesturesAtRate, GivesOneNodOneShakeAndOneTiltInOrder) {
    const ProcessResult r = runTrace(allGestures, demoTrace(GetParam()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expectEvents(r.out, demoEvents);
}

TEST_P(DemoGesturesAtRate, TiltHoldIsMeasuredFromThe22DegreeCrossing) {
    const ProcessResult r = runTrace({"gestures", "--enable", "tiltRight"}, demoTrace(GetParam()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto events = jsonLines(r.out);
    ASSERT_EQ(events.size(), 1u) << r.out;
    const double held = events[0]["time"].get<double>() - events[0]["startTime"].get<double>();
    // At least tiltHold, and no more than one sample interval beyond it.
    EXPECT_GE(held, 0.3 - 1e-9);
    EXPECT_LE(held, 0.3 + 1.0 / GetParam() + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, DemoGesturesAtRate, testing::Values(25, 50, 100),
                         [](const auto& test) { return std::to_string(test.param) + "Hz"; });

TEST(DemoGestures, BundledTraceGivesTheSameEvents) {
    const ProcessResult r = runTrace(allGestures, readTextFile(demoTraceCsvPath));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectEvents(r.out, demoEvents);
}

// Without --enable the action map decides: by default nod and shake are bound and the tilts
// are not.
TEST(DemoGestures, DefaultSettingsDetectOnlyTheBoundGestures) {
    const ProcessResult r = runTrace({"gestures"}, demoTrace(25));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectEvents(r.out, {demoEvents[0], demoEvents[1]});
}

struct SettingsCase {
    const char* name;
    const char* document;
    std::vector<std::string> extraArgs;
    std::vector<std::string> gestures;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoGesturesWithSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(DemoGesturesWithSettings, FollowsTheSettingsFile) {
    const ScratchDirectory dir;
    const auto file = dir.write("settings.json", GetParam().document);
    std::vector<std::string> args{"gestures", "--settings", file.string()};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());

    const ProcessResult r = runTrace(args, demoTrace(50));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> seen;
    for (const auto& event : jsonLines(r.out))
        seen.push_back(event.value("gesture", ""));
    EXPECT_EQ(seen, GetParam().gestures) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoGesturesWithSettings,
    testing::Values(
        SettingsCase{"ActionMapChoosesTheGestures",
                     R"({"version":3,"actions":{"nod":"none","tiltRight":"rightClick"}})",
                     {},
                     {"shake", "tiltRight"}},
        SettingsCase{"EnableOverridesTheActionMap",
                     R"({"version":3,"actions":{"nod":"none"}})",
                     {"--enable", "nod"},
                     {"nod"}},
        // The demo's 9 degree nod is too shallow for a 12 degree threshold.
        SettingsCase{"GestureThresholdsComeFromTheFile",
                     R"({"version":3,"gestures":{"nodAmplitude":12}})",
                     {},
                     {"shake"}},
        // Without a version the document predates versioning, and migration puts the nod
        // threshold back to 5.5.
        SettingsCase{"FileIsMigratedBeforeUse",
                     R"({"gestures":{"nodAmplitude":12}})",
                     {},
                     {"nod", "shake"}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace hovrin::test
