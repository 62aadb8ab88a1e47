#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string_view>

// Member-by-member reading that never fails a whole document: a missing, null or mistyped
// member leaves the field at its default.
namespace hovrin::detail {

// A number that cannot be represented (1e999 parses as infinity) counts as mistyped: it could
// not be written back as JSON.
inline void readNumber(const nlohmann::json& object, std::string_view key, double& field) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return;
    const double value = it->get<double>();
    if (std::isfinite(value))
        field = value;
}

inline void readBool(const nlohmann::json& object, std::string_view key, bool& field) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_boolean())
        field = it->get<bool>();
}

} // namespace hovrin::detail
