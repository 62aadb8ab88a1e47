#pragma once

#include "core/TraceFormat.h"

#include <ostream>
#include <string_view>

namespace hovrin::trace {

// Both print "hovrin-trace: ..." on err and return exitBadInput.
int reportError(std::ostream& err, std::string_view message);
int reportError(std::ostream& err, const TraceError& error);

// Flushes out; a failed write is reported and gives exitOutputFailed.
int finishOutput(std::ostream& out, std::ostream& err);

} // namespace hovrin::trace
