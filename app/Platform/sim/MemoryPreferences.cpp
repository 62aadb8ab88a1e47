/*
 * Keeps preferences in a map from key to JSON value. Reads and snapshots hand out copies, so
 * changing a returned value never alters the store.
 */
#include "app/Platform/sim/MemoryPreferences.h"

namespace hovrin {

MemoryPreferences::MemoryPreferences(nlohmann::json initial) {
    // Anything but a JSON object, such as null or an array, leaves the store empty instead of
    // throwing.
    if (!initial.is_object()) {
        return;
    }
    for (auto& [key, item] : initial.items()) {
        m_values.emplace(key, item);
    }
}

std::optional<nlohmann::json> MemoryPreferences::value(std::string_view key) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemoryPreferences::setValue(std::string_view key, nlohmann::json value) {
    ++m_writes;
    m_values.insert_or_assign(std::string(key), std::move(value));
}

void MemoryPreferences::removeValue(std::string_view key) {
    // Counted before the lookup, so removing an absent key still raises the write count.
    ++m_writes;
    const auto found = m_values.find(key);
    if (found != m_values.end()) {
        m_values.erase(found);
    }
}

nlohmann::json MemoryPreferences::snapshot() const {
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [key, item] : m_values) {
        result[key] = item;
    }
    return result;
}

} // namespace hovrin
