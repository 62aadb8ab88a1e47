#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// A release version: 1 to 4 non-negative components without trailing zeros beyond the first
// (1.2.0 and 1.2 both hold [1, 2]). Made only by parse(), so every value keeps that form.
class AppVersion {
public:
    // "v1.2.3", " 1.4\n", "1.2.3-rc.1" and "2.0+build.7" are versions; "1.", "1..2", "vv1",
    // "1.2a" and five components are not.
    static std::optional<AppVersion> parse(std::string_view text);

    const std::vector<std::int64_t>& components() const { return m_components; }
    // At least three parts: [2] is "2.0.0", [1, 2, 3, 4] is "1.2.3.4".
    std::string description() const;

    // A missing component counts as 0.
    friend std::strong_ordering operator<=>(const AppVersion& a, const AppVersion& b);
    friend bool operator==(const AppVersion& a, const AppVersion& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    explicit AppVersion(std::vector<std::int64_t> components)
        : m_components(std::move(components)) {}

    std::vector<std::int64_t> m_components;
};

} // namespace hovrin
