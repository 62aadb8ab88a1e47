/*
 * Formats doubles through std::to_chars, which ignores the locale, into a stack buffer that is
 * then copied to a string.
 */
#include "core/NumberFormat.h"

#include <array>
#include <charconv>

namespace hovrin::NumberFormat {

namespace {

// Room for any double in fixed notation: 309 integer digits, a sign, a point and the decimals.
constexpr std::size_t bufferSize = 400;
// Keeps the longest result within the buffer: 309 digits, sign, point and 60 decimals make 371
// characters.
constexpr int mostDecimals = 60;

std::string written(std::array<char, bufferSize>& buffer, std::to_chars_result result) {
    if (result.ec != std::errc()) {
        return {};
    }
    // to_chars writes no terminating null, so the end comes from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::string fixed(double value, int decimals) {
    std::array<char, bufferSize> buffer{};
    // Clamps the request to 0 through 60, so -2 gives no decimals and 100 gives 60.
    const int precision = decimals < 0 ? 0 : decimals > mostDecimals ? mostDecimals : decimals;
    return written(buffer, std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, precision));
}

std::string general(double value) {
    std::array<char, bufferSize> buffer{};
    return written(buffer, std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::general, 6));
}

} // namespace hovrin::NumberFormat
