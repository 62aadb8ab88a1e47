#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// The usage events that may ever be sent; raw values are the names on the wire.
enum class HovrinAnalyticsEvent : std::uint8_t {
    appLaunched,
    tourCompleted,
    accessibilityGranted,
    headphoneConnected,
    pointingToggled
};

// The event properties; raw values are the property names on the wire.
enum class HovrinAnalyticsProp : std::uint8_t { source, state, model };

using AnalyticsProps = std::map<HovrinAnalyticsProp, std::string>;

namespace AnalyticsEvents {
inline constexpr std::array<HovrinAnalyticsEvent, 5> allCases{
    HovrinAnalyticsEvent::appLaunched, HovrinAnalyticsEvent::tourCompleted,
    HovrinAnalyticsEvent::accessibilityGranted, HovrinAnalyticsEvent::headphoneConnected,
    HovrinAnalyticsEvent::pointingToggled};
std::string_view rawValue(HovrinAnalyticsEvent event);
std::optional<HovrinAnalyticsEvent> fromRawValue(std::string_view raw);
} // namespace AnalyticsEvents

namespace AnalyticsProperties {
inline constexpr std::array<HovrinAnalyticsProp, 3> allCases{
    HovrinAnalyticsProp::source, HovrinAnalyticsProp::state, HovrinAnalyticsProp::model};
std::string_view rawValue(HovrinAnalyticsProp prop);
std::optional<HovrinAnalyticsProp> fromRawValue(std::string_view raw);
} // namespace AnalyticsProperties

// The allow-list: the only property values that may leave the machine.
namespace Telemetry {
// Keeps a pair only when its value is allowed for that property (exact, case-sensitive); keys
// become the properties' raw values.
std::map<std::string, std::string> sanitizeProps(const AnalyticsProps& props);
bool isAllowed(HovrinAnalyticsProp prop, std::string_view value);
} // namespace Telemetry

} // namespace hovrin
