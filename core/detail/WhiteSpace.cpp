/*
 * Trims and measures white space on UTF-8 bytes without decoding them. spaceLength() serves both
 * ends of a text by comparing with a table of encoded characters, and the trimming loops cut off
 * as many bytes as it reports until it reports 0. The results are views into the caller's text, so
 * nothing is copied.
 */
#include "core/detail/WhiteSpace.h"

#include <array>
#include <cstddef>

namespace hovrin::detail {

namespace {

constexpr std::array<std::string_view, 19> unicodeSpaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte length of the white-space character at the front of `text`, or at its back.
std::size_t spaceLength(std::string_view text, bool atBack) {
    if (text.empty()) {
        return 0;
    }
    if (isAsciiSpace(atBack ? text.back() : text.front())) {
        return 1;
    }
    for (std::string_view space : unicodeSpaces) {
        // Each entry begins with a UTF-8 lead byte, so in valid text a match at the back cannot
        // start in the middle of another character.
        if (atBack ? text.ends_with(space) : text.starts_with(space)) {
            // Two bytes for U+00A0, three for U+2003.
            return space.size();
        }
    }
    return 0;
}

} // namespace

std::size_t whiteSpaceLength(std::string_view text) {
    return spaceLength(text, false);
}

std::string_view trimWhiteSpace(std::string_view text) {
    while (const std::size_t n = whiteSpaceLength(text)) {
        text.remove_prefix(n);
    }
    // A text of nothing but white space is already empty here, which gives length 0 and ends the
    // loop.
    while (const std::size_t n = spaceLength(text, true)) {
        text.remove_suffix(n);
    }
    return text;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace hovrin::detail
