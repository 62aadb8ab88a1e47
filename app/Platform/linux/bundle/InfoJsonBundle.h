#pragma once

#include "app/Platform/ApplicationBundle.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// An application folder as `cmake --install` lays it out: `bin/hovrin` and `Info.json`, a JSON
// object of information keys. A build tree has no such folder; there the keys are the values
// the build was configured with (the same ones it installs).
class InfoJsonBundle : public ApplicationBundle {
public:
    static constexpr std::string_view infoFileName = "Info.json";
    // Far more than the handful of keys it holds; a bigger file is not ours.
    static constexpr std::size_t maxInfoBytes = 64 * 1024;

    // The folder `folder` when its Info.json holds a JSON object; nullopt otherwise (no file,
    // unreadable, too large, not JSON, not an object).
    static std::optional<InfoJsonBundle> open(const std::filesystem::path& folder);
    // The configure-time keys, without a location.
    static InfoJsonBundle buildDefaults();
    // The bundle of an executable at `executable`: the installed folder when its bin/../Info.json
    // exists, else the build defaults. A damaged Info.json keeps the location but reads the build
    // defaults, which the same build installed.
    static InfoJsonBundle forExecutable(const std::filesystem::path& executable);
    // The running process's bundle (through /proc/self/exe). Take it once at start: after an
    // update swapped folders the executable's path no longer names the installed folder.
    static std::unique_ptr<ApplicationBundle> running();

    std::optional<std::string> string(std::string_view key) const override;
    std::optional<std::filesystem::path> location() const override { return m_location; }

private:
    InfoJsonBundle(nlohmann::json keys, std::optional<std::filesystem::path> location)
        : m_keys(std::move(keys)), m_location(std::move(location)) {}

    nlohmann::json m_keys;
    std::optional<std::filesystem::path> m_location;
};

} // namespace hovrin
