#pragma once

#include <string>
#include <string_view>

namespace hovrin::detail {

// JSON allows numbers that no double can hold (1e999); the parser refuses the whole document
// for one of them. This writes such numbers as null, so that only their fields fall back to
// defaults. Strings are left alone.
std::string nullOverflowingNumbers(std::string_view text);

} // namespace hovrin::detail
