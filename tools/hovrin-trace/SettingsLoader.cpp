/*
 * Turns settings text, or the file at an optional path, into migrated settings or an error
 * message.
 */
#include "tools/hovrin-trace/SettingsLoader.h"

#include "tools/hovrin-trace/BoundedInput.h"

namespace hovrin::trace {

SettingsLoadResult decodeSettings(std::string_view text) {
    auto decoded = AppSettings::decode(text);
    if (auto* error = std::get_if<AppSettings::DecodeError>(&decoded))
        return SettingsError{error->message};
    return std::get<AppSettings>(decoded).migrated();
}

SettingsLoadResult loadSettings(const std::optional<std::string>& path) {
    // No path means the defaults, which skip decoding and migration.
    if (!path)
        return AppSettings{};
    const BoundedText file = readFile(*path, maxSettingsBytes);
    if (!file.ok())
        return SettingsError{"cannot read the settings file '" + *path + "': " + file.problem};
    // decodeSettings knows no file name, so its message is wrapped with the path here.
    auto settings = decodeSettings(file.text);
    if (auto* error = std::get_if<SettingsError>(&settings))
        return SettingsError{"the settings file '" + *path + "' cannot be used: " + error->message};
    return settings;
}

} // namespace hovrin::trace
