#pragma once

#include "core/MotionSample.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

struct TraceError {
    std::size_t line = 0; // 1-based
    std::string message;
};

struct TraceParseResult {
    std::vector<MotionSample> samples;
    std::optional<TraceError> error;

    bool ok() const { return !error.has_value(); }
};

// Reads the text of a trace file: the header `timestamp,yaw,pitch,roll`, then one sample a
// line (seconds, radians). Blank lines are skipped and CRLF line ends accepted. The first bad
// line ends the parse with an error naming it and no samples; so does a timestamp that goes
// backwards, since a replay could not keep its pace.
TraceParseResult parseTraceFile(std::string_view text);

} // namespace hovrin
