/*
 * Fixes the words that usage events may use: event names, property names and the values permitted
 * for each property. The name tables translate between enumerators and wire names. sanitizeProps
 * looks up each value in its property's list and copies only the matches under their wire names.
 */
#include "core/AnalyticsVocabulary.h"

#include "core/detail/NameTable.h"

#include <algorithm>
#include <vector>

namespace hovrin {

namespace {

// Rows stand in the order of the enumerators; a new event needs a row here and an entry in
// allCases.
constexpr detail::NameTable<HovrinAnalyticsEvent, 5> eventNames({{
    {"app_launched", "App launched"},
    {"tour_completed", "Tour completed"},
    {"accessibility_granted", "Accessibility granted"},
    {"headphone_connected", "Headphone connected"},
    {"pointing_toggled", "Pointing toggled"},
}});

constexpr detail::NameTable<HovrinAnalyticsProp, 3> propNames({{
    {"source", "Source"},
    {"state", "State"},
    {"model", "Model"},
}});

const std::vector<std::string_view>& allowedValues(HovrinAnalyticsProp prop) {
    // Built once, on first use.
    static const std::array<std::vector<std::string_view>, 3> table{{
        {"menu", "setup", "settings", "launch"},
        {"on", "off", "granted", "denied"},
        {"supported", "unknown"},
    }};
    return table[static_cast<std::size_t>(prop)];
}

} // namespace

std::string_view AnalyticsEvents::rawValue(HovrinAnalyticsEvent event) {
    return eventNames.raw(event);
}

std::optional<HovrinAnalyticsEvent> AnalyticsEvents::fromRawValue(std::string_view raw) {
    return eventNames.fromRaw(raw);
}

std::string_view AnalyticsProperties::rawValue(HovrinAnalyticsProp prop) {
    return propNames.raw(prop);
}

std::optional<HovrinAnalyticsProp> AnalyticsProperties::fromRawValue(std::string_view raw) {
    return propNames.fromRaw(raw);
}

bool Telemetry::isAllowed(HovrinAnalyticsProp prop, std::string_view value) {
    const auto& allowed = allowedValues(prop);
    // Compares whole strings within one property's list: "on" passes for state, but "On" and
    // "menu" do not.
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

std::map<std::string, std::string> Telemetry::sanitizeProps(const AnalyticsProps& props) {
    std::map<std::string, std::string> out;
    for (const auto& [prop, value] : props) {
        // Rejected pairs vanish silently, and the result may be empty.
        if (isAllowed(prop, value))
            out.emplace(AnalyticsProperties::rawValue(prop), value);
    }
    return out;
}

} // namespace hovrin
