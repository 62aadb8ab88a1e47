/*
 * Decides by characters alone whether a text is an absolute URL and whether its scheme is https,
 * without splitting it or allocating memory. schemeLength() is the shared first step: a result of
 * 0 makes isAbsoluteURL() fail and urlScheme() return an empty view.
 */
#include "core/detail/UrlText.h"

#include <cstddef>

namespace hovrin::detail {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Unreserved and reserved characters of RFC 3986; "%" is handled on its own.
bool isUriCharacter(char c) {
    if (isAlpha(c) || isDigit(c)) {
        return true;
    }
    constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return others.find(c) != std::string_view::npos;
}

std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) {
        return 0;
    }
    std::size_t i = 1;
    while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    // The scheme must be closed by a colon: "urn:x" gives 3, "urn" gives 0.
    return i < text.size() && text[i] == ':' ? i : 0;
}

} // namespace

bool isAbsoluteURL(std::string_view text) {
    if (schemeLength(text) == 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Two more characters must exist before they are read: "a:%4" fails here, "a:%41"
            // passes.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!isUriCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

std::string_view urlScheme(std::string_view text) {
    // The result is a view into the caller's text and is valid only as long as that text is.
    return text.substr(0, schemeLength(text));
}

bool isHttpsURL(std::string_view text) {
    if (!isAbsoluteURL(text)) {
        return false;
    }
    const std::string_view scheme = urlScheme(text);
    constexpr std::string_view https = "https";
    // Equal lengths are needed before the loop below indexes both views.
    if (scheme.size() != https.size()) {
        return false;
    }
    for (std::size_t i = 0; i < https.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter, 'H' (0x48) into 'h'
        // (0x68).
        if ((scheme[i] | 0x20) != https[i]) {
            return false;
        }
    }
    return true;
}

} // namespace hovrin::detail
