#pragma once

#include <cstddef>
#include <string_view>

namespace hovrin::detail {

// Removes white space and line breaks from both ends: the ASCII ones and, in UTF-8, the
// Unicode space separators and line breaks (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000).
std::string_view trimWhiteSpace(std::string_view text);

// The byte length of the white-space character (as above) that `text` begins with; 0 when it
// begins with anything else.
std::size_t whiteSpaceLength(std::string_view text);

// Removes blanks and tabs only.
std::string_view trimBlanks(std::string_view text);

} // namespace hovrin::detail
