/*
 * Copies a JSON text from front to back while tracking whether it is inside a string, and replaces
 * number tokens that read as infinity with null. Tokens are cut by character set alone, and
 * strtod_l then judges each one as a whole. A token it cannot consume entirely is copied
 * unchanged, so malformed input stays malformed for whoever parses the result.
 */
#include "core/detail/OverflowingNumbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace hovrin::detail {

namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Read in the C locale: the process's own may take a comma for the decimal point, so that
// "1.5e999" would stop at the point and slip through.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool overflows(std::string_view token) {
    // strtod_l needs a terminated string, which a view into a larger text does not provide.
    const std::string copy(token);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // "1e999" is consumed whole and gives infinity; "1e999-2" stops at the second sign and is left
    // alone, and "1e-999" shrinks towards zero rather than overflowing.
    return end == copy.c_str() + copy.size() && std::isinf(value);
}

} // namespace

std::string nullOverflowingNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            // An escape is copied as a pair, so the quote in \" does not end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && isNumberChar(text[end]))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            out += overflows(token) ? std::string_view("null") : token;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace hovrin::detail
