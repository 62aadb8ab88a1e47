#pragma once

#include "core/Vec2.h"

#include <optional>
#include <string_view>
#include <vector>

namespace hovrin {

// The points of HOVRIN_PROBE_POINTS: "x,y" pairs separated by ";", in global top-left
// coordinates. Spaces and tabs around a number are ignored, parts that are no number are
// dropped, and a segment that does not leave exactly two numbers is skipped. Numbers are read
// the same in every locale ("." is the decimal point). A point with a coordinate that is not
// finite or lies beyond any screen (±2^31) is skipped too: the probe works in whole pixels.
std::vector<Vec2> parseProbePoints(std::string_view text);

// One decimal number, the whole text consumed: an optional sign, an exponent and the texts
// for infinity and not-a-number are accepted. None for anything else.
std::optional<double> parseDecimal(std::string_view text);

} // namespace hovrin
