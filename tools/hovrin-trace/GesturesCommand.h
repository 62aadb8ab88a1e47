#pragma once

#include "tools/hovrin-trace/CommandLine.h"

#include <istream>
#include <ostream>

namespace hovrin::trace {

// Feeds the trace to a GestureDetector and prints one JSON object a line per event.
int runGestures(const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace hovrin::trace
