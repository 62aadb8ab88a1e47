#pragma once

#include "tools/hovrin-trace/CommandLine.h"

#include <istream>
#include <ostream>

namespace hovrin::trace {

// Runs differentiator, mapper and smoother the way the tracking controller does and prints
// each frame's displacement as one JSON object a line.
int runPointer(const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace hovrin::trace
