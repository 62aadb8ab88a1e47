/*
 * Reads the settings document from the preferences and falls back to no settings when it is absent
 * or unreadable. An unreadable document is first copied under a damaged key, and the outcome is
 * logged as an error. The original key is only read here, so the same damaged document can come
 * through on the next load too.
 */
#include "app/Controller/SettingsStore.h"

#include "app/Platform/Diagnostics.h"

#include <string>
#include <variant>

namespace hovrin {

namespace {

// The first damaged key that is free or already holds this very document.
std::optional<std::string> asideKey(const PreferencesStore& store, const nlohmann::json& value) {
    // Copy 0 uses the bare key and copies 1 to 9 add a numbered suffix, ten keys in all.
    for (int copy = 0; copy < SettingsStore::maximumDamagedCopies; ++copy) {
        std::string key = SettingsStore::damagedKey;
        if (copy > 0) {
            key += "." + std::to_string(copy);
        }
        const auto held = store.value(key);
        // Accepting an equal document keeps repeated loads of one damaged document from using up
        // all the keys.
        if (!held || *held == value) {
            return key;
        }
    }
    return std::nullopt;
}

void keepAside(PreferencesStore& store, const nlohmann::json& value, const std::string& reason) {
    const auto key = asideKey(store, value);
    if (!key) {
        Diagnostics::log().error(reason + " Every key for a damaged copy is taken, so it is not "
                                          "kept; using the defaults.");
        return;
    }
    // The key may already hold this document, and then nothing is written.
    if (store.value(*key) != value) {
        store.setValue(*key, value);
    }
    Diagnostics::log().error(reason + " Kept it under the preference " + *key +
                             "; using the defaults.");
}

} // namespace

std::optional<AppSettings> SettingsStore::load(PreferencesStore& store) {
    const auto value = store.value(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_string()) {
        const auto decoded = AppSettings::decode(value->get<std::string>());
        if (const auto* settings = std::get_if<AppSettings>(&decoded)) {
            return *settings;
        }
        keepAside(store, *value, std::get<AppSettings::DecodeError>(decoded).message);
        return std::nullopt;
    }
    // Any value that is not a string is tried as the settings object itself.
    if (auto settings = AppSettings::fromJson(*value)) {
        return settings;
    }
    keepAside(store, *value, "The settings document is not a JSON object.");
    return std::nullopt;
}

} // namespace hovrin
