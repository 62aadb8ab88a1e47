#pragma once

#include "core/MotionSample.h"

#include <cstddef>
#include <istream>
#include <string>
#include <variant>
#include <vector>

namespace hovrin::trace {

struct TraceError {
    std::size_t line = 0; // 1-based, counting blank lines
    std::string message;
};

using TraceReadResult = std::variant<std::vector<MotionSample>, TraceError>;

// Reads a whole trace: the header "timestamp,yaw,pitch,roll", then one sample a line
// (seconds, radians). Blank lines and CR line ends are accepted; any other deviation fails the
// whole trace, so a caller never acts on part of a broken file.
TraceReadResult readTrace(std::istream& in);

} // namespace hovrin::trace
