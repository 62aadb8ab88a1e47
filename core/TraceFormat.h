#pragma once

#include "core/MotionSample.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// The largest trace a replay or the trace tool takes. At 1000 samples a second, the fastest
// trackers send, a sample takes about 45 bytes: 64 MB holds over twenty minutes of it, hours at
// the usual rates. Anything larger is not a recording, and its samples alone would take several
// times its size in memory.
inline constexpr std::size_t maxTraceBytes = 64 * 1024 * 1024;

struct TraceError {
    std::size_t line = 0; // 1-based, counting blank lines
    std::string message;  // one line, for a user to act on
};

struct TraceParseResult {
    std::vector<MotionSample> samples; // empty whenever error is set
    std::optional<TraceError> error;

    bool ok() const { return !error.has_value(); }
};

struct TraceParseOptions {
    // A replay keeps the trace's own pace and cannot go back in time; the gesture detector and
    // the pointer path cope with such a sample, so only a replay asks for this.
    bool rejectBackwardTimestamps = false;
};

// Parses the text of a trace: the header `timestamp,yaw,pitch,roll`, then one sample a line
// (seconds, radians). Accepted besides: blank lines, CRLF line ends, a byte-order mark, spaces
// and tabs around fields, a leading '+' on a number. The first bad line ends the parse with an
// error naming it and no samples, so a caller never acts on part of a broken trace.
TraceParseResult parseTrace(std::string_view text, TraceParseOptions options = {});

} // namespace hovrin
