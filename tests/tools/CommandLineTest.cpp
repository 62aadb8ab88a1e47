// Arguments hovrin-trace and make-demo-trace refuse, and the help they give.

#include "ProcessRunner.h"
#include "ToolHarness.h"
#include "ToolPaths.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

// A header and two samples 0.04 s apart. The tool accepts this trace with status 0 when the
// arguments are good, so a status of 2 in the refusal tests comes from the arguments and not from
// the input.
const std::string smallTrace = "timestamp,yaw,pitch,roll\n0,0,0,0\n0.04,0,0,0\n";

// The name becomes the test's suffix through the generator at the end of the instantiation, so it
// must be unique and hold only letters, digits and underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message; // part of the first line on stderr
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageErrors : public testing::TestWithParam<UsageCase> {};

// Stdout must stay empty on a refusal, so that a program reading the tool's output never takes an
// error text for results. The specific message has to come on the first line of stderr, while the
// usage text may stand anywhere in it.
TEST_P(UsageErrors, PrintUsageOnStderrAndExit2) {
    const ProcessResult r = runTrace(GetParam().args, smallTrace);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // Without a newline, find gives npos and substr then takes the whole text, so a one-line
    // message is still checked.
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: hovrin-trace"), std::string::npos) << r.err;
}

// Messages are fragments, matched as substrings. The --fps rows cover both sides of the accepted
// range as well as text that a lenient number parser would let through: "60fps" has a valid
// prefix, and "nan" compares false with both bounds, so a check written as "below or above the
// limit" would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"NoSubcommand", {}, "no subcommand"},
        UsageCase{"UnknownSubcommand", {"gesture"}, "unknown subcommand 'gesture'"},
        UsageCase{"UnknownOption", {"gestures", "--verbose"}, "no option '--verbose'"},
        UsageCase{"FpsIsForPointer", {"gestures", "--fps", "60"}, "no option '--fps'"},
        UsageCase{"EnableIsForGestures", {"pointer", "--enable", "nod"}, "no option '--enable'"},
        UsageCase{"SettingsTakesNoOptions", {"settings", "--settings", "x.json"}, "no option"},
        UsageCase{"StrayArgument", {"pointer", "trace.csv"}, "unexpected argument 'trace.csv'"},
        UsageCase{"MissingValue", {"pointer", "--fps"}, "--fps needs a value"},
        UsageCase{"EmptySettingsName", {"gestures", "--settings="}, "--settings needs"},
        UsageCase{"RepeatedOption", {"gestures", "--enable", "nod", "--enable", "shake"}, "twice"},
        UsageCase{"FpsZero", {"pointer", "--fps", "0"}, "--fps takes"},
        UsageCase{"FpsNegative", {"pointer", "--fps", "-60"}, "--fps takes"},
        UsageCase{"FpsAboveLimit", {"pointer", "--fps", "1000.5"}, "--fps takes"},
        UsageCase{"FpsHuge", {"pointer", "--fps=1e300"}, "--fps takes"},
        UsageCase{"FpsNaN", {"pointer", "--fps", "nan"}, "--fps takes"},
        UsageCase{"FpsInfinite", {"pointer", "--fps", "inf"}, "--fps takes"},
        UsageCase{"FpsText", {"pointer", "--fps", "fast"}, "--fps takes"},
        UsageCase{"FpsTrailingText", {"pointer", "--fps", "60fps"}, "--fps takes"},
        UsageCase{"GestureNameIsCaseSensitive", {"gestures", "--enable", "Nod"}, "--enable takes"},
        UsageCase{"UnknownGesture", {"gestures", "--enable", "nod,wink"}, "--enable takes"},
        UsageCase{"EmptyGestureInList", {"gestures", "--enable", "nod,,shake"}, "--enable takes"},
        UsageCase{"EmptyGestureList", {"gestures", "--enable="}, "--enable takes"}),
    [](const auto& test) { return std::string(test.param.name); });

// The counterpart of the refusals above: 1000 is accepted where 1000.5 is not, so the upper limit
// is inclusive, and a rate below one is fine as long as it is positive. Both "--fps 1000" and
// "--fps=0.5" spellings must parse.
TEST(CommandLine, AcceptsTheLimitsAndBothOptionForms) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pointer", "--fps", "1000"},
          {"pointer", "--fps=0.5"},
          {"gestures", "--enable=tiltLeft"},
          {"gestures", "--enable", "shake,nod"}}) {
        const ProcessResult r = runTrace(args, smallTrace);
        EXPECT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
    }
}

TEST(CommandLine, HelpGoesToStdoutWithStatus0) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"gestures", "--help"},
                                                 {"pointer", "--fps", "60", "--help"}}) {
        // No trace is passed, since help has to be answered without one. The last case shows that
        // --help still wins after a subcommand and a complete option.
        const ProcessResult r = runTrace(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out.starts_with("usage: hovrin-trace")) << r.out;
    }
}

// A settings file the tool cannot use is an error before the trace is read.
TEST(CommandLine, UnusableSettingsFileIsRefused) {
    const ScratchDirectory dir;
    struct Case {
        std::string path;
        const char* reason;
    };
    // Each entry fails at a different stage: opening, reading, parsing, and the check of the
    // top-level type, since "[]" is valid JSON but no object. The files last as long as dir, which
    // outlives both loops.
    const std::vector<Case> cases{
        {(dir.path() / "missing.json").string(), "No such file"},
        {dir.path().string(), "Is a directory"},
        {dir.write("broken.json", "{\"version\": 3,").string(), "not valid JSON"},
        {dir.write("list.json", "[]").string(), "not a JSON object"},
    };
    for (const char* subcommand : {"gestures", "pointer"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(subcommand) + " " + c.path);
            const ProcessResult r = runTrace({subcommand, "--settings", c.path}, smallTrace);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.out, "");
            // The message must name the offending path as well as the reason, so a user can tell
            // which file was refused.
            EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
}

// 4 and 1001 are whole numbers that still fall outside the accepted rates, and the empty string
// checks that a value which is present but blank is not read as a number.
TEST(MakeDemoTrace, RefusesRatesItCannotSample) {
    for (const char* rate : {"0", "4", "1001", "nan", "fast", ""}) {
        SCOPED_TRACE(rate);
        const ProcessResult r = ProcessRunner::run({makeDemoTracePath, "--rate", rate});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: make-demo-trace"), std::string::npos) << r.err;
    }
}

TEST(MakeDemoTrace, WritesThirtySecondsAtTheRequestedRate) {
    for (int rate : {25, 50, 100}) {
        const std::string trace = demoTrace(rate);
        const std::size_t lines =
            static_cast<std::size_t>(std::count(trace.begin(), trace.end(), '\n'));
        // One header line, then samples from 0 to 30 s with both ends included, which is one more
        // than the number of intervals. At 25 Hz that gives 1 + 750 + 1 = 752 lines.
        EXPECT_EQ(lines, static_cast<std::size_t>(1 + 30 * rate + 1)) << rate << " Hz";
        EXPECT_TRUE(trace.starts_with("timestamp,yaw,pitch,roll\n0.000000,"));
        // The leading newline ties the match to the start of a row, so an angle column or a longer
        // number ending in 30.000000 cannot satisfy it.
        EXPECT_NE(trace.find("\n30.000000,"), std::string::npos);
    }
}

} // namespace
} // namespace hovrin::test
