#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// Where usage events go and as whom; exists only in validated form.
struct AnalyticsConfig {
    // The analytics vendor's project-key prefix and its two ingestion hosts (EU, US).
    static constexpr std::string_view keyPrefix = "phc_";
    static constexpr std::size_t minimumKeyLength = 24;
    static constexpr std::array<std::string_view, 2> ingestionHosts{"eu.i.posthog.com",
                                                                    "us.i.posthog.com"};

    std::string key;       // trimmed
    std::string host;      // trimmed, no trailing "/"
    std::string installId; // exactly as passed in

    // Nothing unless the key has the prefix and 20 more characters, the host is
    // "https://" plus one of the ingestion hosts with at most a "/" path and nothing else, and
    // the install id is a UUID.
    static std::optional<AnalyticsConfig> make(std::string_view key, std::string_view host,
                                               std::string_view installId);

    friend bool operator==(const AnalyticsConfig&, const AnalyticsConfig&) = default;

private:
    AnalyticsConfig() = default;
};

// Leading and trailing white space and line breaks removed.
std::string_view trimmedText(std::string_view text);

} // namespace hovrin
