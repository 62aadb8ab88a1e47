#pragma once

#include <string>
#include <string_view>

namespace hovrin {

// Numbers as the windows show them: a printf-style pattern of one double, read the same in
// every locale (never the decimal comma a desktop's locale would give snprintf) and rounded as
// C rounds, from the exact binary value (JavaScript's toFixed rounds some halves the other way).
struct ValueFormat {
    // `pattern` holds literal text, "%%" for a percent sign, and at most one conversion
    // "%.Nf" or "%+.Nf" (N a single digit). Anything else in it is kept as written.
    static std::string apply(std::string_view pattern, double value);
    // `value` with `decimals` digits after the point; `sign` puts "+" before a value that has
    // no minus.
    static std::string fixed(double value, int decimals, bool sign = false);
};

} // namespace hovrin
