/*
 * Formats a double as text, either directly or inside a pattern. apply scans the pattern once,
 * copying literal text and handing a recognised conversion to fixed, which adds the sign and deals
 * with non-finite values.
 */
#include "app/Views/Form/ValueFormat.h"

#include "core/NumberFormat.h"

#include <cmath>

namespace hovrin {

std::string ValueFormat::fixed(double value, int decimals, bool sign) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : (sign ? "+inf" : "inf"));
    }
    std::string text = NumberFormat::fixed(value, decimals);
    if (sign && text.front() != '-') {
        text.insert(text.begin(), '+');
    }
    return text;
}

std::string ValueFormat::apply(std::string_view pattern, double value) {
    std::string text;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            text += c;
            ++i;
            continue;
        }
        // For a "%" at the very end, substr gets the view's size, which is allowed and yields an
        // empty rest.
        const std::string_view rest = pattern.substr(i + 1);
        if (!rest.empty() && rest.front() == '%') {
            text += '%';
            i += 2;
            continue;
        }
        const bool sign = !rest.empty() && rest.front() == '+';
        const std::string_view conversion = rest.substr(sign ? 1 : 0);
        if (conversion.size() >= 3 && conversion[0] == '.' && conversion[1] >= '0' &&
            conversion[1] <= '9' && conversion[2] == 'f') {
            text += fixed(value, conversion[1] - '0', sign);
            // "%+.1f" advances by 1 + 1 + 3 = 5 characters.
            i += 1 + (sign ? 1 : 0) + 3;
            continue;
        }
        text += c;
        ++i;
    }
    return text;
}

} // namespace hovrin
