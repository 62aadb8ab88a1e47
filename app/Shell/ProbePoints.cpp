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

// Control characters as escapes, so that the text stays on its log line.
std::string withEscapedControls(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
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

ProbePointList parseProbePoints(std::string_view text) {
    ProbePointList list;
    forEachPart(text, ';', [&list](std::string_view entry) {
        if (detail::trimBlanks(entry).empty()) {
            return; // "; ;" lists nothing, as ";;" does
        }
        std::vector<double> numbers;
        bool onlyNumbers = true;
        forEachPart(entry, ',', [&](std::string_view part) {
            const std::string_view trimmed = detail::trimBlanks(part);
            if (trimmed.empty()) {
                return; // an empty part, or only blanks: nothing between two commas
            }
            if (const auto number = parseDecimal(trimmed)) {
                numbers.push_back(*number);
            } else {
                onlyNumbers = false;
            }
        });
        if (onlyNumbers && numbers.size() == 2 && withinScreens(numbers[0]) &&
            withinScreens(numbers[1])) {
            list.points.push_back({numbers[0], numbers[1]});
        } else {
            list.skipped.emplace_back(entry);
        }
    });
    return list;
}

std::string skippedProbePointLine(std::string_view entry) {
    std::size_t cut = entry.size();
    if (cut > probePointShownBytes) {
        cut = probePointShownBytes;
        // Back to the start of a character: never half of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    std::string line = "Probe point skipped, not two numbers x,y on the screens: \"" +
                       withEscapedControls(entry.substr(0, cut));
    if (cut < entry.size()) {
        return line + "…\" (" + std::to_string(entry.size()) + " bytes)";
    }
    return line + "\"";
}

} // namespace hovrin
