#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// The running application's information keys (identifier, version, the telemetry
// configuration, the update key and feed) and, when it runs from an installed application
// folder, where that folder is.
class ApplicationBundle {
public:
    static constexpr std::string_view identifierKey = "CFBundleIdentifier";
    static constexpr std::string_view shortVersionKey = "CFBundleShortVersionString";
    // The key that verifies updates; it travels with the folder it protects.
    static constexpr std::string_view updatePublicKeyKey = "HovrinUpdatePublicKey";

    virtual ~ApplicationBundle() = default;

    // The text under an information key; nullopt when the key is missing or holds no text.
    virtual std::optional<std::string> string(std::string_view key) const = 0;
    // The installed application folder (the one holding bin/ and Info.json); nullopt when the
    // process runs from a build tree.
    virtual std::optional<std::filesystem::path> location() const = 0;
};

} // namespace hovrin
