#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace hovrin::trace {

// Shortest text that reads back as the same double. JSON has no infinity or NaN, so those
// become null rather than invalid output.
inline void appendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc{} ? end : buffer);
}

} // namespace hovrin::trace
