#pragma once

#include "app/Platform/PreferencesStore.h"

#include <map>
#include <string>

namespace hovrin {

// Preferences that live only as long as the object; for tests.
class MemoryPreferences : public PreferencesStore {
public:
    MemoryPreferences() = default;
    explicit MemoryPreferences(nlohmann::json initial);

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

    // Everything stored, as one JSON object.
    nlohmann::json snapshot() const;
    // How many setValue/removeValue calls there were, to check that something was (not) saved.
    int writeCount() const { return m_writes; }

private:
    std::map<std::string, nlohmann::json, std::less<>> m_values;
    int m_writes = 0;
};

} // namespace hovrin
