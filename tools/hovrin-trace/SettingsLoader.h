#pragma once

#include "core/AppSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hovrin::trace {

struct SettingsError {
    std::string message;
};

using SettingsLoadResult = std::variant<AppSettings, SettingsError>;

// A settings document read leniently and brought to the current version, as the application
// would load it.
SettingsLoadResult decodeSettings(std::string_view text);

// The defaults without a path; otherwise the file's document through decodeSettings, the file
// read within maxSettingsBytes.
SettingsLoadResult loadSettings(const std::optional<std::string>& path);

} // namespace hovrin::trace
