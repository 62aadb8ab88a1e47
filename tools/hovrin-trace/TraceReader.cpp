/*
 * Turns CSV text from a stream into motion samples, stopping at the first line that does not fit.
 * readTrace strips line endings and a leading byte order mark, checks the first non-blank line
 * with isHeader and passes later ones to parseSample, which runs parseValue on each column. A
 * failure comes back as nullopt with its reason in the shared error string, and readTrace adds the
 * line number. The views handed down point into readTrace's buffer, so they hold only until the
 * next getline.
 */
#include "tools/hovrin-trace/TraceReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace hovrin::trace {

namespace {

constexpr std::array<std::string_view, 4> columns{"timestamp", "yaw", "pitch", "roll"};
constexpr std::string_view header = "timestamp,yaw,pitch,roll";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    // A blank field must leave here, since substr throws when its start is npos.
    if (first == s.npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Quoted, and cut short so one huge line does not flood the terminal.
std::string quoted(std::string_view s) {
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    out += s.substr(0, shown);
    if (s.size() > shown)
        out += "...";
    out += '"';
    return out;
}

// Commas plus one, with no CSV quoting: "1,2,3," counts as 4 fields, and its empty last one is
// left for parseValue to report.
std::size_t countFields(std::string_view line) {
    std::size_t n = 1;
    for (char c : line)
        n += c == ',';
    return n;
}

bool isHeader(std::string_view line) {
    std::size_t column = 0;
    for (;;) {
        const std::size_t comma = line.find(',');
        // The size test comes first, so a fifth field returns false before columns is indexed past
        // its end.
        if (column == columns.size() || trimmed(line.substr(0, comma)) != columns[column])
            return false;
        ++column;
        // Running out of commas early also fails: "timestamp,yaw" ends with column at 2, not 4.
        if (comma == line.npos)
            return column == columns.size();
        line.remove_prefix(comma + 1);
    }
}

// nullopt with the reason in `error`.
std::optional<double> parseValue(std::string_view text, std::string_view column,
                                 std::string& error) {
    const std::string_view field = trimmed(text);
    if (field.empty()) {
        error = "the " + std::string(column) + " value is missing";
        return std::nullopt;
    }
    // A separate view, so error messages still quote the field with its plus sign. "+-5" keeps the
    // plus and is refused instead of being read as -5.
    std::string_view digits = field;
    // from_chars refuses a leading '+', which other CSV writers may emit.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        error = "the " + std::string(column) + " value " + quoted(field) + " is out of range";
        return std::nullopt;
    }
    // from_chars succeeds on a numeric prefix, so "1.5x" is caught only because end stops short of
    // the x.
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        error = "the " + std::string(column) + " value " + quoted(field) + " is not a number";
        return std::nullopt;
    }
    // from_chars also accepts "inf" and "nan", which must not reach a sample.
    if (!std::isfinite(value)) {
        error =
            "the " + std::string(column) + " value " + quoted(field) + " is not a finite number";
        return std::nullopt;
    }
    return value;
}

std::optional<MotionSample> parseSample(std::string_view line, std::string& error) {
    if (const std::size_t n = countFields(line); n != columns.size()) {
        error = "expected 4 fields (" + std::string(header) + "), found " + std::to_string(n);
        return std::nullopt;
    }
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::size_t comma = line.find(',');
        const auto value = parseValue(line.substr(0, comma), columns[i], error);
        if (!value)
            return std::nullopt;
        values[i] = *value;
        line.remove_prefix(comma == line.npos ? line.size() : comma + 1);
    }
    return MotionSample{values[0], values[1], values[2], values[3]};
}

} // namespace

TraceReadResult readTrace(std::istream& in) {
    std::vector<MotionSample> samples;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    std::string buffer;
    std::string error;

    while (std::getline(in, buffer)) {
        ++lineNumber;
        std::string_view line = buffer;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Done before the header check, because the mark would otherwise be part of the first
        // field and "timestamp" would not match.
        if (lineNumber == 1 && line.starts_with(byteOrderMark))
            line.remove_prefix(byteOrderMark.size());
        if (trimmed(line).empty())
            continue;

        if (!headerSeen) {
            if (!isHeader(line))
                return TraceError{lineNumber, "expected the header \"" + std::string(header) +
                                                  "\", found " + quoted(line)};
            headerSeen = true;
            continue;
        }
        const auto sample = parseSample(line, error);
        if (!sample)
            return TraceError{lineNumber, error};
        samples.push_back(*sample);
    }
    // getline ends the loop at end of input and on a read error alike; only bad() marks the
    // latter. Samples gathered so far are dropped, and the line reported is the one after the last
    // line read.
    if (in.bad())
        return TraceError{lineNumber + 1, "the input could not be read"};
    if (!headerSeen)
        return TraceError{1, "the trace is empty: expected the header \"" + std::string(header) +
                                 "\""};
    return samples;
}

} // namespace hovrin::trace
