/*
 * Answers bundle queries from a string map and an optional path. Keys can be changed after
 * construction; the location is fixed then.
 */
#pragma once

#include "app/Platform/ApplicationBundle.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hovrin {

// Information keys and a location the test chooses; a key not set reads as missing.
class ScriptedBundle : public ApplicationBundle {
public:
    using Keys = std::map<std::string, std::string, std::less<>>;

    explicit ScriptedBundle(Keys keys = {}, std::optional<std::filesystem::path> location = {})
        : m_keys(std::move(keys)), m_location(std::move(location)) {}

    // A key set to an empty string yields that empty string, not nullopt. The map's transparent
    // comparator lets find() take the view without building a std::string.
    std::optional<std::string> string(std::string_view key) const override {
        const auto found = m_keys.find(key);
        return found == m_keys.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    std::optional<std::filesystem::path> location() const override { return m_location; }

    void set(std::string key, std::string value) { m_keys[std::move(key)] = std::move(value); }
    void remove(std::string_view key) {
        // Goes through an iterator because std::map::erase accepts a string_view key only from
        // C++23; an absent key is ignored.
        if (const auto found = m_keys.find(key); found != m_keys.end()) {
            m_keys.erase(found);
        }
    }

private:
    Keys m_keys;
    std::optional<std::filesystem::path> m_location;
};

} // namespace hovrin
