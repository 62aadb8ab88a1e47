/*
 * Parses CSV trace text into motion samples and gives up at the first bad line. parseTrace walks
 * the text line by line, requires the first non-blank line to be the header and hands each later
 * one to parseSample, which reads its fields through parseValue. Those two report a reason as text
 * in a shared string, and parseTrace adds the line number.
 */
#include "core/TraceFormat.h"

#include <array>
#include <charconv>
#include <cmath>

namespace hovrin {

namespace {

// The order matters: isHeader compares by position, and parseSample names each field by it in
// errors. The header text below repeats these names for messages, so the two have to change
// together.
constexpr std::array<std::string_view, 4> columns{"timestamp", "yaw", "pitch", "roll"};
constexpr std::string_view header = "timestamp,yaw,pitch,roll";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// '\r' counts as space so that CRLF line ends, and a stray CR beside a field, read as nothing.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view space = " \t\r";
    const std::size_t first = s.find_first_not_of(space);
    // Without this, blank text would pass npos to substr as its start, which throws.
    if (first == s.npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Quoted, and cut short so one huge line does not flood a terminal or a log.
std::string quoted(std::string_view s) {
    // Counted in bytes: a 50-byte field shows its first 40 and then "...".
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    out += s.substr(0, shown);
    if (s.size() > shown)
        out += "...";
    out += '"';
    return out;
}

// One more than the number of commas, so empty text counts as one field and "1,2," as three.
std::size_t countFields(std::string_view line) {
    std::size_t n = 1;
    for (char c : line)
        n += c == ',';
    return n;
}

std::string fieldCountMessage(std::size_t found) {
    std::string message =
        "expected 4 fields (" + std::string(header) + "), found " + std::to_string(found);
    if (found > columns.size())
        message += ", more than the header names";
    return message;
}

bool isHeader(std::string_view line) {
    std::size_t column = 0;
    for (;;) {
        const std::size_t comma = line.find(',');
        // The count is tested first, so a fifth name never indexes past the columns. Spaces around
        // a name are ignored, but its case must match.
        if (column == columns.size() || trimmed(line.substr(0, comma)) != columns[column])
            return false;
        ++column;
        // Too few names end here as well: "timestamp,yaw" stops at column 2 and is refused.
        if (comma == line.npos)
            return column == columns.size();
        line.remove_prefix(comma + 1);
    }
}

// nullopt with the reason in `error`.
std::optional<double> parseValue(std::string_view text, std::string_view column,
                                 std::string& error) {
    const std::string_view field = trimmed(text);
    const std::string what = "the " + std::string(column) + " value";
    if (field.empty()) {
        error = what + " is missing (found \"\")";
        return std::nullopt;
    }
    // A separate view, so that messages still quote the field as written, with its '+'. A lone '+'
    // is kept and fails below as not a number.
    std::string_view digits = field;
    // from_chars refuses a leading '+', which other CSV writers may emit; "+-1" stays refused.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        error = what + " " + quoted(field) + " is out of the range of finite numbers";
        return std::nullopt;
    }
    // from_chars stops at the first character that does not fit, so "1.5x" gives 1.5 without an
    // error code; the end test catches the rest.
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        error = what + " " + quoted(field) + " is not a number";
        return std::nullopt;
    }
    // from_chars accepts "inf" and "nan" without an error, so they are refused here.
    if (!std::isfinite(value)) {
        error = what + " " + quoted(field) + " is not a finite number";
        return std::nullopt;
    }
    return value;
}

// Fields are read left to right, so the first bad one is the one named.
std::optional<MotionSample> parseSample(std::string_view line, std::string& error) {
    std::array<double, 4> values{};
    std::size_t count = 0;
    for (;;) {
        // Also keeps the index into columns in range. For "1,2,3,4,5" the line has shrunk to "5",
        // so the message reports 1 + 4 = 5 fields.
        if (count == values.size()) {
            error = fieldCountMessage(countFields(line) + count);
            return std::nullopt;
        }
        const std::size_t comma = line.find(',');
        const auto value = parseValue(line.substr(0, comma), columns[count], error);
        if (!value)
            return std::nullopt;
        values[count++] = *value;
        if (comma == line.npos)
            break;
        line.remove_prefix(comma + 1);
    }
    // Reached when the line ends early: "1,2" reports 2 fields. "1,2," fails sooner, in
    // parseValue, with a missing pitch value.
    if (count != values.size()) {
        error = fieldCountMessage(count);
        return std::nullopt;
    }
    return MotionSample{values[0], values[1], values[2], values[3]};
}

// Starts from an empty sample list, so the samples read before the bad line are not returned.
TraceParseResult failure(std::size_t line, std::string message) {
    return TraceParseResult{{}, TraceError{line, std::move(message)}};
}

} // namespace

TraceParseResult parseTrace(std::string_view text, TraceParseOptions options) {
    // A byte-order mark from a spreadsheet export is not part of the header.
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());

    TraceParseResult result;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    std::string error;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // On the last line end is npos, and npos + 1 would wrap to 0, remove nothing and repeat
        // the line forever.
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        // Counted before the blank test, so error lines match what an editor shows.
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty())
            continue;

        if (!headerSeen) {
            if (!isHeader(line))
                return failure(lineNumber, "expected the header \"" + std::string(header) +
                                               "\", found " + quoted(line));
            // Only the first header is accepted; a repeated one is read as a sample and fails at
            // its timestamp.
            headerSeen = true;
            continue;
        }
        const auto sample = parseSample(line, error);
        if (!sample)
            return failure(lineNumber, error);
        // Equal timestamps pass; only a strictly smaller one is refused. The message takes the
        // field from the line itself, so the user sees it as written.
        if (options.rejectBackwardTimestamps && !result.samples.empty() &&
            sample->timestamp < result.samples.back().timestamp)
            return failure(lineNumber, "the timestamp " +
                                           quoted(trimmed(line.substr(0, line.find(',')))) +
                                           " goes backwards from the sample before");
        result.samples.push_back(*sample);
    }
    // Reached for empty text and for text of blank lines only.
    if (!headerSeen)
        return failure(1,
                       "the trace is empty: expected the header \"" + std::string(header) + "\"");
    return result;
}

} // namespace hovrin
