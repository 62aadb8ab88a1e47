#include "app/Platform/PreferencesStore.h"

#include <limits>

namespace hovrin {

std::optional<std::string> PreferencesStore::string(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_string()) {
        return std::nullopt;
    }
    return stored->get<std::string>();
}

std::optional<long long> PreferencesStore::integer(std::string_view key) const {
    const auto stored = value(key);
    // Only integers as written; 2.0 or "2" are another type, and a value too large for a long
    // long (a big unsigned) is refused rather than wrapped.
    if (!stored || !stored->is_number_integer()) {
        return std::nullopt;
    }
    if (stored->is_number_unsigned()) {
        const auto unsignedValue = stored->get<unsigned long long>();
        if (unsignedValue >
            static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            return std::nullopt;
        }
        return static_cast<long long>(unsignedValue);
    }
    return stored->get<long long>();
}

std::optional<bool> PreferencesStore::boolean(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_boolean()) {
        return std::nullopt;
    }
    return stored->get<bool>();
}

} // namespace hovrin
