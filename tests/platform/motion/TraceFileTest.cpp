/*
 * Feeds trace text straight to the parser, with no file involved, and checks both sides of its
 * contract. Good text gives the samples in file order and no error; bad text gives an error with a
 * line number and a message, and no samples. The tolerant and the failing inputs are tables of
 * named cases run in a loop.
 */
#include "app/Platform/linux/TraceFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin {
namespace {

TEST(TraceFile, ReadsSamplesInFileOrder) {
    // Covers signs, both exponent letters and a repeated timestamp, which is allowed. The -0
    // matches the expected 0.0 because the two compare equal as doubles.
    const auto result = parseTraceFile("timestamp,yaw,pitch,roll\n"
                                       "10.0,0.1,-0.2,0.3\n"
                                       "10.01,+1e-3,2.5E1,-0\n"
                                       "10.01,-3.14159,0,0.5\n");
    // The streamed message is evaluated only if the assertion fails, so the error is not
    // dereferenced when there is none.
    ASSERT_TRUE(result.ok()) << result.error->message;
    const std::vector<MotionSample> expected = {
        {10.0, 0.1, -0.2, 0.3}, {10.01, 1e-3, 25.0, 0.0}, {10.01, -3.14159, 0.0, 0.5}};
    EXPECT_EQ(result.samples, expected);
}

TEST(TraceFile, ToleratesWhatEditorsAndSpreadsheetsWrite) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text holds the same single sample, so one expectation serves them all. The byte-order
    // mark can sit in the same literal as the header because "t" is not a hex digit; a letter from
    // a to f there would be read as part of the escape.
    const Case cases[] = {
        {"CRLF line ends", "timestamp,yaw,pitch,roll\r\n1,2,3,4\r\n"},
        {"no final newline", "timestamp,yaw,pitch,roll\n1,2,3,4"},
        {"blank lines", "\ntimestamp,yaw,pitch,roll\n\n1,2,3,4\n\n"},
        {"byte-order mark", "\xEF\xBB\xBFtimestamp,yaw,pitch,roll\n1,2,3,4\n"},
        {"spaces around fields", "timestamp, yaw, pitch, roll\n 1 , 2,\t3 ,4 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTraceFile(c.text);
        ASSERT_TRUE(result.ok()) << result.error->message;
        EXPECT_EQ(result.samples, (std::vector<MotionSample>{{1, 2, 3, 4}}));
    }
}

// Unlike a file with no header, which is an error in the next test.
TEST(TraceFile, AHeaderAloneIsAnEmptyTrace) {
    const auto result = parseTraceFile("timestamp,yaw,pitch,roll\n");
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.samples.empty());
}

TEST(TraceFile, TheFirstBadLineIsNamedAndNothingIsKept) {
    struct Case {
        const char* name;
        std::string text;
        // Counted from 1, with blank lines included.
        std::size_t line;
        // A fragment of the message, so its wording can change around it.
        const char* messagePart;
    };
    const std::string header = "timestamp,yaw,pitch,roll\n";
    const Case cases[] = {
        {"empty file", "", 1, "empty"},
        {"only blank lines", "\n\n", 2, "empty"},
        {"wrong header", "time,yaw,pitch,roll\n1,2,3,4\n", 1, "header"},
        {"header missing", "1,2,3,4\n", 1, "header"},
        {"three values", header + "1,2,3,4\n2,2,3\n", 3, "found 3"},
        {"five values", header + "1,2,3,4,5\n", 2, "more"},
        {"trailing comma", header + "1,2,3,4,\n", 2, "more"},
        {"empty field", header + "1,,3,4\n", 2, "\"\""},
        {"text", header + "1,left,3,4\n", 2, "\"left\""},
        {"number with junk", header + "1,2x,3,4\n", 2, "\"2x\""},
        {"NaN", header + "1,nan,3,4\n", 2, "finite"},
        {"infinity", header + "1,2,inf,4\n", 2, "finite"},
        {"too large for a double", header + "1,2,3,1e999\n", 2, "finite"},
        {"line counted with blank lines", header + "\n1,2,3,4\n\nbad\n", 5, "\"bad\""},
        {"timestamp going back", header + "1,0,0,0\n2,0,0,0\n1.5,0,0,0\n", 4, "backwards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTraceFile(c.text);
        // Must be fatal, since the next lines dereference the error. It also ends the loop, so
        // later cases don't run after such a failure.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_NE(result.error->message.find(c.messagePart), std::string::npos)
            << result.error->message;
        // Matters most for the cases where good lines come before the bad one.
        EXPECT_TRUE(result.samples.empty());
    }
}

} // namespace
} // namespace hovrin
