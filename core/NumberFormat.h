#pragma once

#include <string>

namespace hovrin {

// Numbers as every text, log line and file of the system writes them: a point before the
// decimals and no grouping, whatever locale the process runs in. printf and iostreams follow
// the locale Qt installs at start-up (so "1,0" under a decimal-comma locale); these never do.
namespace NumberFormat {

// `decimals` digits after the point, rounded as C's "%.Nf" rounds (the exact binary value,
// halves to even): fixed(1, 1) is "1.0", fixed(0.25, 1) is "0.2". Not a number gives "nan",
// infinities "inf" and "-inf".
std::string fixed(double value, int decimals);

// Six significant digits in the shorter of fixed and exponent notation, trailing zeros
// dropped, as C's "%g" writes them: general(0.5) is "0.5", general(1e-07) is "1e-07".
std::string general(double value);

} // namespace NumberFormat

} // namespace hovrin
