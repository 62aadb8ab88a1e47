#pragma once

#include "app/Platform/PreferencesStore.h"
#include "core/AppSettings.h"

#include <optional>

namespace hovrin {

// The settings document under its preference key: JSON text in a string, or (written by hand)
// the JSON object itself.
class SettingsStore {
public:
    static constexpr const char* key = "Hovrin.settings.v1";
    // Where a document that cannot be decoded is kept, so the first save over it loses nothing;
    // `.damaged.1` and on when that one holds another.
    static constexpr const char* damagedKey = "Hovrin.settings.v1.damaged";
    static constexpr int maximumDamagedCopies = 10;

    // The stored document; nullopt when there is none or it cannot be decoded, in which case a
    // copy is kept under a damaged key and one line says where.
    static std::optional<AppSettings> load(PreferencesStore& store);
};

} // namespace hovrin
