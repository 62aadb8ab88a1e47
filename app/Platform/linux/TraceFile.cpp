/*
 * Parses trace text in a single pass, consuming a string_view line by line and each line field by
 * field. The first line that isn't blank must be the header; later ones go through parseNumber()
 * and become samples. Any problem returns through failure(), which drops the samples gathered so
 * far.
 */
#include "app/Platform/linux/TraceFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace hovrin {

namespace {

constexpr std::string_view header = "timestamp,yaw,pitch,roll";

std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// std::from_chars takes no leading plus sign, so one is removed first. It does accept "inf" and
// "nan", hence the finite check, and it stops quietly at trailing text, hence the comparison of
// end: "1.5x" is rejected.
std::optional<double> parseNumber(std::string_view field) {
    field = trim(field);
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
    }
    double value = 0;
    const auto [end, status] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || status != std::errc() || end != field.data() + field.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

TraceParseResult failure(std::size_t line, std::string message) {
    return TraceParseResult{{}, TraceError{line, std::move(message)}};
}

} // namespace

TraceParseResult parseTraceFile(std::string_view text) {
    // A byte-order mark from a spreadsheet export is not part of the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }

    TraceParseResult result;
    bool sawHeader = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // Without a final newline the rest is consumed whole; npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines are skipped, so errors give the line's number in the file.
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        if (!sawHeader) {
            std::string names(line);
            // Lets "timestamp, yaw, pitch, roll" match too; case and column order must still
            // agree.
            std::erase_if(names, [](char c) { return c == ' ' || c == '\t'; });
            if (names != header) {
                return failure(lineNumber, "expected the header \"" + std::string(header) + "\"");
            }
            sawHeader = true;
            continue;
        }

        std::array<double, 4> values{};
        std::size_t count = 0;
        for (;;) {
            const std::size_t comma = line.find(',');
            const std::string_view field = line.substr(0, comma);
            // Checked before parsing, so values[] is never overrun. "1,2,3,4," fails here because
            // its last comma opens a fifth, empty field.
            if (count == values.size()) {
                return failure(lineNumber, "expected 4 values, found more");
            }
            const auto value = parseNumber(field);
            if (!value) {
                return failure(lineNumber,
                               "\"" + std::string(trim(field)) + "\" is not a finite number");
            }
            values[count++] = *value;
            if (comma == std::string_view::npos) {
                break;
            }
            line.remove_prefix(comma + 1);
        }
        if (count != values.size()) {
            return failure(lineNumber, "expected 4 values, found " + std::to_string(count));
        }
        const MotionSample sample{values[0], values[1], values[2], values[3]};
        // Equal timestamps pass; only a smaller one is refused.
        if (!result.samples.empty() && sample.timestamp < result.samples.back().timestamp) {
            return failure(lineNumber, "timestamp goes backwards");
        }
        result.samples.push_back(sample);
    }
    if (!sawHeader) {
        return failure(lineNumber == 0 ? 1 : lineNumber, "the file is empty");
    }
    return result;
}

} // namespace hovrin
