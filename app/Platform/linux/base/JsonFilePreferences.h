#pragma once

#include "app/Platform/PreferencesStore.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>

namespace hovrin {

// Preferences kept as one JSON object in a file, read once at construction and rewritten whole,
// atomically, on every change. Failures are logged and the values stay in memory, so the
// application carries on with its settings for this session.
class JsonFilePreferences : public PreferencesStore {
public:
    // $XDG_CONFIG_HOME/hovrin/preferences.json, or ~/.config/hovrin/preferences.json.
    JsonFilePreferences();
    explicit JsonFilePreferences(std::filesystem::path file);

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

    const std::filesystem::path& path() const { return m_path; }
    // False when the file existed but could not be read: writing would destroy what is in it,
    // so changes are kept in memory only.
    bool persists() const;

    static std::filesystem::path defaultPath();

    // Called with the complete temporary file in place, just before it replaces the old one;
    // returning false abandons the write there, as a crash would. For tests.
    void setBeforeReplaceHook(std::function<bool(const std::filesystem::path& temporary)> hook);

    // A real file holds the settings document and a few small values: a few kilobytes. One
    // larger than this is no document of ours (a runaway file, a sparse file, a device); it is
    // kept aside unread, and a save that would write one is refused. The bound also keeps the
    // whole-file rewrite and flush that every change makes on the main thread to milliseconds.
    static constexpr std::size_t maximumFileBytes = 1024 * 1024;
    // How many names `preferences.json.damaged`, `.damaged.1`, ... are tried before giving up.
    static constexpr int maximumDamagedCopies = 100;
    // A save's temporary file older than this when the store opens was left by a save that was
    // cut short, and is removed. A save takes milliseconds from creating its temporary file to
    // renaming it; a younger file may be another instance's save in progress.
    static constexpr std::chrono::seconds staleTemporaryAge{60};

private:
    void load();
    void removeStaleTemporaries();
    // The file a save replaces: the preferences file, or the one its symbolic link points at.
    std::filesystem::path writtenPath() const;
    void setAside(const std::string& reason);
    void save();
    bool writeFile(const std::filesystem::path& target, std::string& failure);

    mutable std::mutex m_mutex;
    std::filesystem::path m_path;
    nlohmann::json m_values = nlohmann::json::object();
    bool m_persists = true;
    std::function<bool(const std::filesystem::path&)> m_beforeReplace;
};

} // namespace hovrin
