#pragma once

#include "core/AppSettings.h"
#include "core/MotionSample.h"
#include "tools/hovrin-trace/CommandLine.h"

#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace hovrin::trace {

// What the gestures and pointer commands run on: the settings (the defaults, or the file the
// command line names) and the whole trace from the input.
struct CommandInput {
    AppSettings settings;
    // In file order. Timestamps that go backwards are kept: the detectors take samples as a
    // device would send them.
    std::vector<MotionSample> samples;
};

// The settings are read first, so a broken settings file is the error named even when the
// trace is broken too. Nullopt once the reason is reported on `err`; the command then exits
// with exitBadInput.
std::optional<CommandInput> readCommandInput(const CommandLine& options, std::istream& in,
                                             std::ostream& err);

} // namespace hovrin::trace
