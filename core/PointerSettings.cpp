/*
 * Writes the pointer settings as a JSON object and reads them back; both directions spell the same
 * keys, since a value stored under another key is not found again.
 */
#include "core/PointerSettings.h"

#include "core/detail/LenientJson.h"

namespace hovrin {

nlohmann::json PointerSettings::toJson() const {
    return {{"sensitivity", sensitivity},           {"acceleration", acceleration},
            {"deadzone", deadzone},                 {"smoothing", smoothing},
            {"invertHorizontal", invertHorizontal}, {"invertVertical", invertVertical},
            {"scrollSpeed", scrollSpeed},           {"invertScroll", invertScroll}};
}

std::optional<PointerSettings> PointerSettings::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    using namespace detail;
    // Starts from the defaults in the struct, so a member the readers leave untouched keeps its
    // default.
    PointerSettings s;
    readNumber(value, "sensitivity", s.sensitivity);
    readNumber(value, "acceleration", s.acceleration);
    readNumber(value, "deadzone", s.deadzone);
    readNumber(value, "smoothing", s.smoothing);
    readBool(value, "invertHorizontal", s.invertHorizontal);
    readBool(value, "invertVertical", s.invertVertical);
    readNumber(value, "scrollSpeed", s.scrollSpeed);
    readBool(value, "invertScroll", s.invertScroll);
    return s;
}

} // namespace hovrin
