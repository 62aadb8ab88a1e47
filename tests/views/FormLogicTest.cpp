// What the form components compute: number formats as C formats them in any locale, the head
// visualiser's dot and texts, the action pickers' entries.
#include "app/Views/Form/FormLogic.h"

#include "app/Controller/PointerActionSymbol.h"
#include "app/Views/Form/ActionChoice.h"
#include "app/Views/Form/HeadReadout.h"
#include "app/Views/Form/ValueFormat.h"
#include "core/Trigger.h"

#include <QVariantMap>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin {
namespace {

// The reference the formatter is measured against. snprintf writes the decimal sign of the
// process's current locale, so a test has to settle the locale before it calls this.
std::string cFormat(const char* pattern, double value) {
    // The longest text made here is one million with a sign or decimal and a unit, far below 128
    // bytes; snprintf would cut a longer one short instead of overrunning.
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The patterns the panes and the visualiser use, and values where rounding is close: halves
// that are exact in binary (0.25, 2.5) and ones that are not (0.35, 1.15), negatives that round
// to zero, the ends of the ranges.
const char* const patterns[] = {"%.1f×", "%.1f",  "%.0f°/s", "%.0f%%", "%.1f°",
                                "%.0f°", "%.1fs", "%.0f pt", "%+.0f°", "%+.0f°/s"};
// With %.1f the exact half 0.25 goes to the even digit, "0.2", while 0.35 is stored slightly below
// its half and gives "0.3" and 0.45 slightly above and gives "0.5". With %.0f, 2.5 gives "2" but
// 3.5 gives "4", and -0.4 keeps its sign as "-0".
const double values[] = {0,    -0.0,  0.25, 0.35,  0.45,   1.15, 2.5,   3.5, -0.4,     -0.5,
                         -3.6, 12.4,  0.2,  4.0,   55.0,   0.05, 0.15,  20,  -210,     1e-9,
                         90.0, 1.249, 9.95, 0.125, 1234.5, -2.5, 1.0e6, 0.3, 1.0 / 3.0};

TEST(ValueFormat, AgreesWithCInTheCLocale) {
    // Set outright so the comparison does not depend on what ran earlier in the process: under a
    // comma locale cFormat would write "0,2" and the two sides would differ.
    std::setlocale(LC_ALL, "C");
    for (const char* pattern : patterns) {
        for (double value : values) {
            EXPECT_EQ(ValueFormat::apply(pattern, value), cFormat(pattern, value))
                << pattern << " of " << value;
        }
    }
}

TEST(ValueFormat, IgnoresADecimalCommaLocale) {
    // A null locale only asks for the current one. The name is copied because a later setlocale
    // may overwrite the string behind the pointer.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // When the locale is missing, setlocale returns null and changes nothing, so the early exits
    // below have nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (std::getenv("CI")) {
            FAIL() << "the de_DE.UTF-8 locale is not installed";
        }
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // The fault this guards against: C's own formatting now writes a comma.
    EXPECT_EQ(cFormat("%.1f", 1.5), "1,5");
    // The expected texts are written out because cFormat cannot serve as reference here: it now
    // writes commas.
    const std::vector<std::pair<double, std::string>> cases{
        {1.0, "1.0×"}, {1.25, "1.2×"}, {0.35, "0.3×"}, {4.0, "4.0×"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ValueFormat::apply("%.1f×", value), expected) << value;
    }
    // The same holds when the pattern comes in as a QString through FormLogic.
    EXPECT_EQ(FormLogic::format(QStringLiteral("%.1f°"), 9.0).toStdString(), "9.0°");
    // The locale belongs to the whole process. The checks above are EXPECTs, which carry on after
    // a failure, so this line is still reached.
    std::setlocale(LC_ALL, saved.c_str());
}

// A percent sign that starts no complete, supported conversion is kept as written, and the value
// is then ignored. Infinities come out as words, where the plus flag adds nothing to a negative
// one.
TEST(ValueFormat, KeepsWhatIsNoConversion) {
    const std::vector<std::tuple<const char*, double, std::string>> cases{
        {"100%", 1, "100%"},
        {"%d left", 1, "%d left"},
        {"plain", 7, "plain"},
        {"%.1f", 1.0 / 0.0, "inf"},
        {"%+.1f", -1.0 / 0.0, "-inf"},
        {"", 3, ""},
        {"%", 3, "%"},
        {"%.", 3, "%."},
    };
    for (const auto& [pattern, value, expected] : cases) {
        EXPECT_EQ(ValueFormat::apply(pattern, value), expected) << pattern;
    }
}

// Sets only what the dot depends on; the other fields keep their defaults. Yaw comes first, then
// pitch.
LiveReadout readout(double yawRate, double pitchRate, bool hasData = true) {
    LiveReadout live;
    live.hasData = hasData;
    live.yawRate = yawRate;
    live.pitchRate = pitchRate;
    return live;
}

// Each offset is the rate divided by -3 and held within ±70: -30 gives 10, -209.7 gives 69.9, 210
// lands exactly on the limit and 300 is cut to it. The axes are limited separately, so the dot can
// reach the corner (-70, 70).
TEST(HeadReadout, DotFollowsTheNegatedRatesAndStopsAtItsLimit) {
    struct Case {
        double yawRate, pitchRate, x, y;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 0},         {-30, 0, 10, 0},      {30, 15, -10, -5},    {-300, 0, 70, 0},
        {300, -300, -70, 70}, {-210, 210, 70, -70}, {-209.7, 0, 69.9, 0}, {0, -1e9, 0, 70},
    };
    for (const Case& c : cases) {
        // The offset does not depend on hasData; both values must give the same dot.
        for (bool hasData : {true, false}) {
            const Vec2 dot = HeadReadout::dotOffset(readout(c.yawRate, c.pitchRate, hasData));
            EXPECT_NEAR(dot.x, c.x, 1e-9) << c.yawRate;
            EXPECT_NEAR(dot.y, c.y, 1e-9) << c.pitchRate;
        }
    }
}

// The two rolls differ so that the Tilt row shows its source: 7.5 rounds to the even "+8°", where
// the absolute roll would give "+50°". A small negative keeps its sign as "-0°", and zero is
// "+0°/s".
TEST(HeadReadout, RowsShowSignedWholeUnitsOrDashes) {
    LiveReadout live;
    live.hasData = true;
    live.yaw = 12.4;
    live.pitch = -0.4;
    live.roll = 50;
    live.relativeRoll = 7.5;
    live.yawRate = -3.6;
    live.pitchRate = 0;
    const auto rows = HeadReadout::rows(live);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Turn (yaw)", "+12°"},  {"Nod (pitch)", "-0°"}, {"Tilt (roll)", "+8°"},
        {"Turn speed", "-4°/s"}, {"Nod speed", "+0°/s"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].first);
        EXPECT_EQ(rows[i].value, expected[i].second) << rows[i].label;
    }
    // The numbers stay in place, so the dashes can only come from the flag.
    live.hasData = false;
    for (const auto& row : HeadReadout::rows(live)) {
        EXPECT_EQ(row.value, "—") << row.label;
    }
}

// The threshold itself counts as a tilt: ±22 is detected and ±21.999 is not. Positive is right,
// negative left. Missing data wins over a tilt of 30.
TEST(HeadReadout, StatusNamesTheTiltAtTheThresholdItself) {
    struct Case {
        bool hasData;
        double relativeRoll;
        const char* status;
    };
    const std::vector<Case> cases{
        {false, 30, "No motion data yet. Put your AirPods in."},
        {true, 22, "Tilt detected: right"},
        {true, 30, "Tilt detected: right"},
        {true, -22, "Tilt detected: left"},
        {true, 21.999, "Move your head to see the dot respond."},
        {true, -21.999, "Move your head to see the dot respond."},
        {true, 0, "Move your head to see the dot respond."},
    };
    for (const Case& c : cases) {
        LiveReadout live;
        live.hasData = c.hasData;
        live.roll = 99; // the absolute roll never counts
        live.relativeRoll = c.relativeRoll;
        EXPECT_EQ(HeadReadout::status(live, 22), c.status) << c.relativeRoll;
    }
}

TEST(HeadReadout, ReadsTheControllersMapForm) {
    const QVariantMap map{{"hasData", true},      {"yaw", 1.0},        {"pitch", 2.0},
                          {"roll", 3.0},          {"yawRate", -300.0}, {"pitchRate", 4.0},
                          {"relativeRoll", -22.0}};
    // A yaw rate of -300 would give 100 and is held at 70; a pitch rate of 4 gives -4/3. Row 2 is
    // the tilt and shows relativeRoll, -22, not the roll of 3.
    const QVariantMap shown = FormLogic::headReadout(map, 22);
    EXPECT_DOUBLE_EQ(shown.value("dotX").toDouble(), 70);
    EXPECT_NEAR(shown.value("dotY").toDouble(), -4.0 / 3, 1e-12);
    EXPECT_EQ(shown.value("status").toString(), "Tilt detected: left");
    const QVariantList rows = shown.value("rows").toList();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2].toMap().value("value").toString(), "-22°");
    // An empty readout is the no-data state.
    EXPECT_EQ(FormLogic::headReadout(QVariantMap{}, 22).value("status").toString(),
              "No motion data yet. Put your AirPods in.");
}

TEST(ActionChoice, DoNothingFirstThenTheThreeSections) {
    const std::vector<ActionChoice> choices = ActionChoice::all();
    ASSERT_FALSE(choices.empty());
    EXPECT_FALSE(choices.front().isHeader());
    EXPECT_EQ(choices.front().action, PointerAction::none);
    EXPECT_EQ(choices.front().name, "Do nothing");

    std::vector<std::string> headers;
    std::vector<PointerAction> actions;
    // Splits the flat list into headers and actions, each in list order, so that the two can be
    // compared separately.
    for (const ActionChoice& choice : choices) {
        if (choice.isHeader()) {
            headers.push_back(choice.header);
        } else {
            actions.push_back(choice.action);
            EXPECT_EQ(choice.symbol, PointerActions::symbol(choice.action));
            EXPECT_EQ(choice.name, PointerActions::displayName(choice.action));
        }
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Mouse", "Hovrin", "System"}));
    // Every action once, in the groups' order.
    std::vector<PointerAction> grouped;
    for (const auto& group : PointerActions::groups) {
        grouped.insert(grouped.end(), group.actions.begin(), group.actions.end());
    }
    EXPECT_EQ(actions, grouped);
    // Comparing with the groups alone would not notice an action that is in no group; the total
    // count does.
    EXPECT_EQ(actions.size(), PointerActions::count);
    // Each header comes right before the first action of its group.
    EXPECT_TRUE(choices[1].isHeader());
    // Index 0 is "Do nothing" and index 1 the Mouse header.
    EXPECT_EQ(choices[2].action, PointerAction::leftClick);
}

TEST(FormLogic, TriggerNamesAreTheDisplayNames) {
    for (Trigger t : Triggers::allCases) {
        const std::string_view raw = Triggers::rawValue(t);
        // A string_view need not end in a null character, so its length is passed along.
        EXPECT_EQ(FormLogic::triggerName(QString::fromUtf8(raw.data(), qsizetype(raw.size())))
                      .toStdString(),
                  Triggers::displayName(t));
    }
    // An unknown raw value gives an empty text. "dwell" below shows that raw and displayed names
    // can differ widely.
    EXPECT_EQ(FormLogic::triggerName("wink"), QString());
    EXPECT_EQ(FormLogic::triggerName("dwell"), "Hover (rest the pointer)");
}

} // namespace
} // namespace hovrin
