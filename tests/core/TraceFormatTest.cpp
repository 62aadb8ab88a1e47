/*
 * Checks how parseTrace turns comma-separated text into motion samples, or into an error with a
 * line number and a message. The tests go from plain input through harmless variations to text
 * that must be refused, and end with the option that rejects timestamps running backwards. They
 * rely on one contract: a result that is ok carries the samples, and a failed one carries an error
 * and no samples.
 */
#include "core/TraceFormat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin {
namespace {

const std::string header = "timestamp,yaw,pitch,roll\n";

TEST(TraceFormat, ReadsSamplesInFileOrder) {
    // Covers a signed exponent, a capital E and a repeated timestamp, which must keep its place.
    // The field −0 matches the expected 0.0 because the two compare equal as doubles.
    const auto result = parseTrace("timestamp,yaw,pitch,roll\n"
                                   "10.0,0.1,-0.2,0.3\n"
                                   "10.01,+1e-3,2.5E1,-0\n"
                                   "10.01,-3.14159,0,0.5\n");
    // The streamed message is evaluated only when the assertion fails, so error is not
    // dereferenced on a good result.
    ASSERT_TRUE(result.ok()) << result.error->message;
    const std::vector<MotionSample> expected = {
        {10.0, 0.1, -0.2, 0.3}, {10.01, 1e-3, 25.0, 0.0}, {10.01, -3.14159, 0.0, 0.5}};
    EXPECT_EQ(result.samples, expected);
}

TEST(TraceFormat, ToleratesWhatEditorsAndSpreadsheetsWrite) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text must give the same single sample, 1, 2, 3, 4. In the byte-order mark case the
    // letter t ends the escape \xBF, since it is not a hexadecimal digit.
    const Case cases[] = {
        {"CRLF line ends", "timestamp,yaw,pitch,roll\r\n1,2,3,4\r\n"},
        {"CRLF blank lines", "\r\ntimestamp,yaw,pitch,roll\r\n\r\n1,2,3,4\r\n"},
        {"no final newline", "timestamp,yaw,pitch,roll\n1,2,3,4"},
        {"blank lines", "\ntimestamp,yaw,pitch,roll\n\n1,2,3,4\n\n"},
        {"byte-order mark", "\xEF\xBB\xBFtimestamp,yaw,pitch,roll\n1,2,3,4\n"},
        {"spaces around fields", "timestamp, yaw, pitch, roll\n 1 , 2,\t3 ,4 \n"},
        {"spaces around header names", " timestamp ,\tyaw , pitch,roll \n1,2,3,4\n"},
        {"leading plus signs", "timestamp,yaw,pitch,roll\n+1,+2,3,+4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTrace(c.text);
        ASSERT_TRUE(result.ok()) << result.error->message;
        EXPECT_EQ(result.samples, (std::vector<MotionSample>{{1, 2, 3, 4}}));
    }
}

TEST(TraceFormat, AHeaderAloneIsAnEmptyTrace) {
    // No data rows is a success with zero samples, whereas text without a header is an error, as
    // the next test's table shows.
    const auto result = parseTrace("timestamp,yaw,pitch,roll\n");
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.samples.empty());
}

TEST(TraceFormat, TheFirstBadLineIsNamedAndNothingIsKept) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t line;
        const char* messagePart;
    };
    // Some rows also fix which fault is reported first. "0;0,5;0;0" splits at its one comma into
    // two fields, yet the message must quote "0;0" rather than complain about the count. A second
    // header is read as a data row, so its first field, "timestamp", is the bad number.
    const Case cases[] = {
        {"empty file", "", 1, "empty"},
        // There is no line to blame, so the header's place is named.
        {"only blank lines", "\n\n", 1, "empty"},
        {"wrong header", "time,yaw,pitch,roll\n1,2,3,4\n", 1, "header"},
        {"header missing", "1,2,3,4\n", 1, "header"},
        {"header columns reordered", "timestamp,pitch,yaw,roll\n", 1, "header"},
        {"header with an extra column", "timestamp,yaw,pitch,roll,x\n", 1, "header"},
        {"header checked after blank lines", "\n\ntime,yaw,pitch,roll\n", 3, "header"},
        {"three values", header + "1,2,3,4\n2,2,3\n", 3, "found 3"},
        {"five values", header + "1,2,3,4,5\n", 2, "more"},
        {"trailing comma", header + "1,2,3,4,\n", 2, "more"},
        {"empty field", header + "1,,3,4\n", 2, "\"\""},
        {"blank timestamp", header + " ,0,0,0\n", 2, "timestamp value is missing"},
        {"text", header + "1,left,3,4\n", 2, "\"left\""},
        {"number with junk", header + "1,2x,3,4\n", 2, "\"2x\""},
        {"comma as decimal separator", header + "0;0,5;0;0\n", 2, "\"0;0\""},
        {"two signs", header + "1,+-2,3,4\n", 2, "\"+-2\""},
        {"NaN", header + "1,nan,3,4\n", 2, "finite"},
        {"infinity", header + "1,2,inf,4\n", 2, "finite"},
        {"infinite timestamp", header + "-infinity,0,0,0\n", 2, "finite"},
        {"too large for a double", header + "1,2,3,1e999\n", 2, "finite"},
        {"a second header", header + "0,0,0,0\n" + header, 3, "\"timestamp\""},
        {"line counted with blank lines", header + "\n1,2,3,4\n\nbad\n", 5, "\"bad\""},
        {"line counted with CRLF blank lines", "timestamp,yaw,pitch,roll\r\n\r\n1,x,3,4\r\n", 3,
         "\"x\""},
        // Quoted short, so one huge field cannot flood a terminal or a log.
        {"huge field", header + "1," + std::string(10'000, 'x') + ",3,4\n", 2, "xxx...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseTrace(c.text);
        // Must stop the test here on failure, because the checks below dereference error.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_NE(result.error->message.find(c.messagePart), std::string::npos)
            << result.error->message;
        // One short line, fit for a log line or a terminal.
        EXPECT_EQ(result.error->message.find('\n'), std::string::npos);
        EXPECT_LT(result.error->message.size(), 200u);
        EXPECT_TRUE(result.samples.empty());
    }
}

// Whether a timestamp may go back is the caller's choice: a replay cannot keep such a pace,
// the detectors take the samples in file order.
TEST(TraceFormat, BackwardTimestampsAreRefusedOnlyWhenAsked) {
    const std::string text = header + "1,0,0,0\n2,0,0,0\n1.5,0,0,0\n2,0,0,0\n";

    const auto accepted = parseTrace(text);
    ASSERT_TRUE(accepted.ok()) << accepted.error->message;
    EXPECT_EQ(accepted.samples, (std::vector<MotionSample>{
                                    {1, 0, 0, 0}, {2, 0, 0, 0}, {1.5, 0, 0, 0}, {2, 0, 0, 0}}));

    const auto refused = parseTrace(text, {.rejectBackwardTimestamps = true});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->line, 4u);
    EXPECT_NE(refused.error->message.find("backwards"), std::string::npos)
        << refused.error->message;
    EXPECT_TRUE(refused.samples.empty());

    // Equal timestamps are not a step back.
    const auto equal =
        parseTrace(header + "1,0,0,0\n1,0,0,0\n", {.rejectBackwardTimestamps = true});
    EXPECT_TRUE(equal.ok());
    EXPECT_EQ(equal.samples.size(), 2u);
}

} // namespace
} // namespace hovrin
