/*
 * Loads settings from a file or from text and reads whole streams for the commands. A named file
 * is read to a string and passed through the same decoding and migration as text from standard
 * input; errors come back as values for the caller to report.
 */
#include "tools/hovrin-trace/SettingsLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace hovrin::trace {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// stdio rather than ifstream so that the reason (no such file, a directory, no permission)
// reaches the message through errno.
std::variant<std::string, SettingsError> readFile(const std::string& path) {
    const auto failure = [&](int error) {
        return SettingsError{"cannot read the settings file '" + path +
                             "': " + std::strerror(error)};
    };
    // Cleared so that a value found after a failure comes from the calls below and not from
    // earlier work.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return failure(errno);
    std::string text;
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, n);
    // fread gives 0 both at the end and on an error, and only ferror tells them apart. On Linux a
    // directory opens for reading and fails here. If errno was left at 0, EIO stands in so that
    // the message does not report success.
    if (std::ferror(file.get()))
        return failure(errno != 0 ? errno : EIO);
    return text;
}

} // namespace

// What comes out is already migrated, so callers do not deal with older document versions.
SettingsLoadResult decodeSettings(std::string_view text) {
    auto decoded = AppSettings::decode(text);
    if (auto* error = std::get_if<AppSettings::DecodeError>(&decoded))
        return SettingsError{error->message};
    return std::get<AppSettings>(decoded).migrated();
}

SettingsLoadResult loadSettings(const std::optional<std::string>& path) {
    // No path means the built-in defaults, which need neither decoding nor migration.
    if (!path)
        return AppSettings{};
    auto text = readFile(*path);
    if (auto* error = std::get_if<SettingsError>(&text))
        return *error;
    auto settings = decodeSettings(std::get<std::string>(text));
    // The decoder does not know where the text came from, so the file's name is added here.
    if (auto* error = std::get_if<SettingsError>(&settings))
        return SettingsError{"the settings file '" + *path + "' cannot be used: " + error->message};
    return settings;
}

std::optional<std::string> readAll(std::istream& in) {
    std::ostringstream text;
    // An empty stream makes operator<< set failbit on the target without an error to report.
    if (in.peek() == std::char_traits<char>::eof())
        return in.bad() ? std::nullopt : std::optional<std::string>{""};
    text << in.rdbuf();
    // Covers a failure partway through the copy, so text that was cut short is not returned as the
    // whole input.
    if (in.bad() || text.bad())
        return std::nullopt;
    return std::move(text).str();
}

} // namespace hovrin::trace
