#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// The user-preferences store: values under string keys, kept across launches.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<nlohmann::json> value(std::string_view key) const = 0;
    // Persists at once; a failure to write is logged, never thrown.
    virtual void setValue(std::string_view key, nlohmann::json value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // Typed reads: nullopt when missing or of another type.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<long long> integer(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
};

} // namespace hovrin
