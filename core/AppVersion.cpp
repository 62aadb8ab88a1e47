/*
 * Parses release version text into a short list of numbers, prints it and orders it. parse() trims
 * the text, drops one leading v and any suffix, then reads the parts between the dots one by one
 * and strips trailing zeros. Printing and comparing put 0 back for a missing component, so 1.2 and
 * 1.2.0 print and compare alike.
 */
#include "core/AppVersion.h"

#include "core/detail/WhiteSpace.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace hovrin {

namespace {

constexpr std::size_t maxComponents = 4;

// Decimal digits only (no sign, no blank); nullopt when empty or beyond a signed 64-bit value.
std::optional<std::int64_t> readComponent(std::string_view part) {
    if (part.empty()) {
        return std::nullopt;
    }
    // from_chars would accept a leading minus for a signed value, so the characters are checked
    // first.
    for (char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<AppVersion> AppVersion::parse(std::string_view text) {
    text = detail::trimWhiteSpace(text);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.remove_prefix(1);
    }
    // Pre-release and build suffixes do not take part in the order.
    text = text.substr(0, text.find_first_of("-+"));

    std::vector<std::int64_t> components;
    std::size_t begin = 0;
    while (true) {
        // Tested before reading: with four components stored and another dot passed, a fifth one
        // rejects the text.
        if (components.size() == maxComponents) {
            return std::nullopt;
        }
        // Without another dot, dot - begin is huge and substr stops at the end of the text. After
        // a trailing dot the part is empty, which readComponent rejects.
        const std::size_t dot = text.find('.', begin);
        const auto component = readComponent(text.substr(begin, dot - begin));
        if (!component) {
            return std::nullopt;
        }
        components.push_back(*component);
        if (dot == std::string_view::npos) {
            break;
        }
        begin = dot + 1;
    }
    // The first component stays, so 0.0 is held as [0], not as an empty list.
    while (components.size() > 1 && components.back() == 0) {
        components.pop_back();
    }
    return AppVersion(std::move(components));
}

std::string AppVersion::description() const {
    std::string text;
    const std::size_t parts = std::max<std::size_t>(m_components.size(), 3);
    for (std::size_t i = 0; i < parts; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(i < m_components.size() ? m_components[i] : 0);
    }
    return text;
}

std::strong_ordering operator<=>(const AppVersion& a, const AppVersion& b) {
    const std::size_t length = std::max(a.m_components.size(), b.m_components.size());
    for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t left = i < a.m_components.size() ? a.m_components[i] : 0;
        const std::int64_t right = i < b.m_components.size() ? b.m_components[i] : 0;
        if (left != right) {
            return left <=> right;
        }
    }
    return std::strong_ordering::equal;
}

} // namespace hovrin
