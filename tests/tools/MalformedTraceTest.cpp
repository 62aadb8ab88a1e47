// A trace that cannot be read whole is refused: exit status 2, the line named on stderr, and
// nothing on stdout, not even the events of the lines before the fault.

#include "ToolHarness.h"

#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

const std::string header = "timestamp,yaw,pitch,roll\n";

struct MalformedCase {
    const char* name;
    std::string trace;
    int line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedTrace : public testing::TestWithParam<std::tuple<MalformedCase, std::string>> {};

TEST_P(MalformedTrace, IsRefusedNamingTheLine) {
    const auto& [c, subcommand] = GetParam();
    const ProcessResult r = runTrace({subcommand}, c.trace);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.err;
    // One message, not a dump of the input.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// The demo trace with one line spoilt after its gestures: the nod, shake and tilt before it
// must not be printed.
std::string demoWithBadLastLine() {
    return demoTrace(25) + "30.04,0,0\n";
}

const MalformedCase cases[] = {
    {"Empty", "", 1},
    {"OnlyBlankLines", "\n\n  \n", 1},
    {"NoHeader", "0,0,0,0\n0.04,0,0,0\n", 1},
    {"HeaderInAnotherOrder", "timestamp,pitch,yaw,roll\n0,0,0,0\n", 1},
    {"HeaderMissingAColumn", "timestamp,yaw,pitch\n0,0,0\n", 1},
    {"HeaderWithAnExtraColumn", "timestamp,yaw,pitch,roll,x\n0,0,0,0,0\n", 1},
    {"HeaderAfterBlankLinesIsStillChecked", "\n\ntime,yaw,pitch,roll\n", 3},
    {"TooFewFields", header + "0,0,0,0\n0.04,0,0\n", 3},
    {"TooManyFields", header + "0,0,0,0,0\n", 2},
    {"TrailingComma", header + "0,0,0,0,\n", 2},
    {"TextInANumber", header + "0,0,0,0\n0.04,0,abc,0\n", 3},
    {"NumberWithTrailingText", header + "0,0.1rad,0,0\n", 2},
    {"CommaAsDecimalSeparator", header + "0;0,5;0;0\n", 2},
    {"NaN", header + "0,nan,0,0\n", 2},
    {"Infinity", header + "0,0,0,inf\n", 2},
    {"InfinityTimestamp", header + "-infinity,0,0,0\n", 2},
    {"OutOfRange", header + "0,0,1e999,0\n", 2},
    {"MissingValue", header + "0,0,,0\n", 2},
    {"MissingTimestamp", header + " ,0,0,0\n", 2},
    {"SecondHeader", header + "0,0,0,0\n" + header, 3},
    {"LineNumbersCountBlankLines", header + "\n0,0,0,0\n\n\n0.04,0,x,0\n", 6},
    {"FaultAfterTheGestures", demoWithBadLastLine(), 753},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTrace,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(std::string("gestures"),
                                                          std::string("pointer"))),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param);
                         });

// What the reader lets through: CR line ends, blank lines, a byte-order mark, spaces around
// fields and a leading plus sign all read as the plain trace.
TEST(TraceTolerance, VariantsReadLikeThePlainTrace) {
    const std::string plain = demoTrace(25);
    std::string crlf, spaced;
    for (std::size_t start = 0; start < plain.size();) {
        const std::size_t end = plain.find('\n', start);
        const std::string line = plain.substr(start, end - start);
        crlf += line + "\r\n\r\n";
        std::string padded;
        for (char c : line)
            padded += c == ',' ? std::string(" , ") : std::string(1, c);
        spaced += "\t" + padded + " \n";
        start = end + 1;
    }
    std::string plus = plain;
    for (std::size_t at = plus.find(",0."); at != std::string::npos; at = plus.find(",0.", at + 2))
        plus.insert(at + 1, "+");

    const std::vector<std::string> args{"gestures", "--enable", "nod,shake,tiltLeft,tiltRight"};
    const ProcessResult expected = runTrace(args, plain);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    ASSERT_EQ(jsonLines(expected.out).size(), 3u);

    const std::vector<std::pair<const char*, std::string>> variants{
        {"CRLF and blank lines", crlf},
        {"spaces and tabs", spaced},
        {"byte-order mark", "\xEF\xBB\xBF" + plain},
        {"leading plus signs", plus},
        {"no final newline", plain.substr(0, plain.size() - 1)},
    };
    for (const auto& [name, trace] : variants) {
        SCOPED_TRACE(name);
        const ProcessResult r = runTrace(args, trace);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, expected.out);
    }
}

// A sample stamped earlier than the one before it is not a fault of the trace: the commands
// feed samples in file order, as a device's stream would come.
TEST(TraceTolerance, TimestampsGoingBackAreRead) {
    const std::string trace = header + "0,0,0,0\n0.5,0,0,0\n0.25,0,0,0\n1,0,0,0\n";
    for (const std::string subcommand : {"gestures", "pointer"}) {
        SCOPED_TRACE(subcommand);
        const ProcessResult r = runTrace({subcommand}, trace);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    // The pointer still steps from the first timestamp to the last one at 120 frames a second.
    EXPECT_EQ(jsonLines(runTrace({"pointer"}, trace).out).size(), 121u);
}

} // namespace
} // namespace hovrin::test
