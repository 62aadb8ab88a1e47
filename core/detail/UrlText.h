#pragma once

#include <string_view>

namespace hovrin::detail {

// An absolute URL as RFC 3986 writes it: a scheme, a colon and the rest in URI characters only
// (no blank, no control or non-ASCII character, "%" only before two hexadecimal digits).
bool isAbsoluteURL(std::string_view text);

// The URL's scheme as written (compare it without regard to case); empty when `text` has none.
std::string_view urlScheme(std::string_view text);

// An absolute URL whose scheme is https (in any case).
bool isHttpsURL(std::string_view text);

} // namespace hovrin::detail
