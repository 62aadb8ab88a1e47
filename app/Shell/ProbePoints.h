#pragma once

#include "core/Vec2.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// The entries of HOVRIN_PROBE_POINTS, "x,y" pairs separated by ";", in global top-left
// coordinates.
struct ProbePointList {
    std::vector<Vec2> points;
    // The entries that name no point, as written, in order.
    std::vector<std::string> skipped;
};

// Spaces and tabs around a number and empty parts are ignored; an entry is a point only when
// what remains is exactly two numbers, read the same in every locale ("." is the decimal
// point), both finite and within any screen (±2^31: the probe works in whole pixels). Any other
// entry that is not blank is skipped, so that "1,junk,2" is no typo for (1, 2).
ProbePointList parseProbePoints(std::string_view text);

// The log line for a skipped entry, its text cut to `probePointShownBytes` bytes (at a character's
// start) and its control characters written as escapes, so that one entry stays on one short line.
std::string skippedProbePointLine(std::string_view entry);
inline constexpr std::size_t probePointShownBytes = 40;

// One decimal number, the whole text consumed: an optional sign, an exponent and the texts
// for infinity and not-a-number are accepted. None for anything else.
std::optional<double> parseDecimal(std::string_view text);

} // namespace hovrin
