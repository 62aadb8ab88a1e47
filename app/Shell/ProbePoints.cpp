/*
 * Reads coordinate pairs by splitting twice with the same helper: at ";" into segments, then at
 * "," into parts. Each trimmed part goes through parseDecimal, and a segment becomes a point only
 * after the count and range checks at its end. Bad input raises no error; it just yields fewer
 * points.
 */
#include "app/Shell/ProbePoints.h"

#include "core/detail/WhiteSpace.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace hovrin {

namespace {

// The probe turns coordinates into whole pixels of an X screen.
constexpr double coordinateLimit = 2147483648.0;

// Empty parts never reach fn, so "1,,2" still counts as two numbers and gives the point (1, 2).
template <typename Fn> void forEachPart(std::string_view text, char separator, Fn fn) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        const std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty()) {
            fn(part);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

bool withinScreens(double value) {
    return std::isfinite(value) && std::abs(value) < coordinateLimit;
}

} // namespace

std::optional<double> parseDecimal(std::string_view text) {
    // strtod would skip leading white space of any kind; only the whole text counts here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // Trailing text leaves end short: "1.5x" stops after three of four characters. An embedded
    // null stops the reading early too, so it is refused as well.
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<Vec2> parseProbePoints(std::string_view text) {
    std::vector<Vec2> points;
    forEachPart(text, ';', [&points](std::string_view segment) {
        std::vector<double> numbers;
        forEachPart(segment, ',', [&numbers](std::string_view part) {
            if (const auto number = parseDecimal(detail::trimBlanks(part))) {
                numbers.push_back(*number);
            }
        });
        // Infinity and not-a-number pass parseDecimal and are rejected only here.
        if (numbers.size() == 2 && withinScreens(numbers[0]) && withinScreens(numbers[1])) {
            points.push_back({numbers[0], numbers[1]});
        }
    });
    return points;
}

} // namespace hovrin
