#include "app/Platform/linux/base/JsonFilePreferences.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/BoundedFile.h"
#include "core/JsonNesting.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Returns the error of close(), which on some file systems is where a failed write shows.
    int reset() {
        int error = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0) {
            error = errno;
        }
        m_fd = -1;
        return error;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t result = ::write(fd, text.data() + written, text.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// Creates the missing directories of `directory`, each private to the user as XDG asks.
bool makeDirectories(const fs::path& directory, std::string& failure) {
    std::error_code error;
    if (fs::is_directory(directory, error)) {
        return true;
    }
    if (directory.has_parent_path() && directory.parent_path() != directory &&
        !makeDirectories(directory.parent_path(), failure)) {
        return false;
    }
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot create " + directory.string() + ": " + errorText(errno);
        return false;
    }
    if (!fs::is_directory(directory, error)) {
        failure = directory.string() + " is not a directory";
        return false;
    }
    return true;
}

// Moves `from` to `to` unless `to` exists; link() fails with EEXIST instead of replacing.
int moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

// The temporary files of a save: the hidden file name, then mkostemp's six letters or digits.
std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    constexpr std::size_t uniqueLength = 6;
    if (name.size() != prefix.size() + uniqueLength ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

} // namespace

JsonFilePreferences::JsonFilePreferences() : JsonFilePreferences(defaultPath()) {}

JsonFilePreferences::JsonFilePreferences(fs::path file) : m_path(std::move(file)) {
    load();
    removeStaleTemporaries();
}

fs::path JsonFilePreferences::defaultPath() {
    // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry != nullptr ? entry->pw_dir : ".";
        }
        base = fs::path(home) / ".config";
    }
    return base / "hovrin" / "preferences.json";
}

void JsonFilePreferences::load() {
    BoundedFile file = BoundedFile::read(m_path, maximumFileBytes);
    // No file (or a file where a directory should be): nothing to lose by writing later.
    if (file.error == ENOENT || file.error == ENOTDIR) {
        return;
    }
    // A pipe, a device or a socket under the name: a FIFO would block every launch and
    // /dev/zero never ends, so it is not read at all. A directory cannot be moved aside.
    std::error_code ignored;
    if (file.error == EINVAL && !fs::is_directory(m_path, ignored)) {
        setAside("not a regular file");
        return;
    }
    if (!file.ok()) {
        m_persists = false;
        Diagnostics::log().error("Cannot read the preferences file " + m_path.string() + ": " +
                                 errorText(file.error == EINVAL ? EISDIR : file.error) +
                                 "; using defaults and not saving changes over it");
        return;
    }
    if (file.truncated) {
        setAside("larger than " + std::to_string(maximumFileBytes / (1024 * 1024)) + " MB");
        return;
    }
    const std::string& text = file.text;
    // Parsing alone copes with any depth, but writing the document back and copying values out
    // of it recurse once per level: a deep file would overflow the stack at every launch.
    if (!jsonTextNestsWithin(text)) {
        setAside("nested more than " + std::to_string(maximumJsonDepth) + " levels deep");
        return;
    }
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        setAside("not valid JSON");
        return;
    }
    if (!parsed.is_object()) {
        setAside("not a JSON object");
        return;
    }
    m_values = std::move(parsed);
}

void JsonFilePreferences::setAside(const std::string& reason) {
    const std::string damaged = m_path.string() + ".damaged";
    int lastError = 0;
    for (int attempt = 0; attempt <= maximumDamagedCopies; ++attempt) {
        const fs::path aside = attempt == 0 ? damaged : damaged + "." + std::to_string(attempt);
        lastError = moveWithoutReplacing(m_path, aside);
        if (lastError == 0) {
            Diagnostics::log().error("The preferences file " + m_path.string() + " is damaged (" +
                                     reason + "); kept it as " + aside.string() +
                                     " and started from empty preferences");
            return;
        }
        if (lastError != EEXIST) {
            break;
        }
    }
    // Nowhere to keep it: leave the file as it is rather than lose it on the next save.
    m_persists = false;
    Diagnostics::log().error("The preferences file " + m_path.string() + " is damaged (" + reason +
                             ") and could not be kept aside (" + errorText(lastError) +
                             "); using defaults and not saving changes over it");
}

fs::path JsonFilePreferences::writtenPath() const {
    // A symbolic link (a dotfile manager's) stays a link: the file it points at is replaced.
    std::error_code error;
    if (fs::is_symlink(m_path, error)) {
        const fs::path resolved = fs::weakly_canonical(m_path, error);
        if (!error) {
            return resolved;
        }
    }
    return m_path;
}

void JsonFilePreferences::removeStaleTemporaries() {
    const fs::path target = writtenPath();
    const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = temporaryPrefix(target);
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& entry = it->path();
        if (!isTemporaryName(entry.filename().string(), prefix)) {
            continue;
        }
        // Only a plain file of this user's, and only one old enough that no save, of this
        // process or another instance, can still be writing it.
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        if (now - info.st_mtime < staleTemporaryAge.count()) {
            continue;
        }
        if (::unlink(entry.c_str()) == 0) {
            Diagnostics::log().notice("Removed " + entry.string() +
                                      ", left by a save of the preferences that was cut short");
        }
    }
}

bool JsonFilePreferences::persists() const {
    std::lock_guard lock(m_mutex);
    return m_persists;
}

void JsonFilePreferences::setBeforeReplaceHook(std::function<bool(const fs::path&)> hook) {
    std::lock_guard lock(m_mutex);
    m_beforeReplace = std::move(hook);
}

std::optional<nlohmann::json> JsonFilePreferences::value(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return *found;
}

void JsonFilePreferences::setValue(std::string_view key, nlohmann::json value) {
    // The value sits one level inside the file's object; deeper than the reader allows, it would
    // be set aside as damaged at the next launch.
    if (!jsonNestsWithin(value, maximumJsonDepth - 1)) {
        Diagnostics::log().error("Not saving the preference " + std::string(key) +
                                 ": its value is nested more than " +
                                 std::to_string(maximumJsonDepth - 1) + " levels deep");
        return;
    }
    std::lock_guard lock(m_mutex);
    m_values[std::string(key)] = std::move(value);
    save();
}

void JsonFilePreferences::removeValue(std::string_view key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return;
    }
    m_values.erase(found);
    save();
}

void JsonFilePreferences::save() {
    if (!m_persists) {
        Diagnostics::log().error("Not saving preferences to " + m_path.string() +
                                 ": it could not be read at launch");
        return;
    }
    const fs::path target = writtenPath();
    std::string failure;
    if (!writeFile(target, failure)) {
        Diagnostics::log().error("Cannot save preferences to " + target.string() + ": " + failure);
    }
}

bool JsonFilePreferences::writeFile(const fs::path& target, std::string& failure) {
    const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!makeDirectories(directory, failure)) {
        return false;
    }
    // Invalid UTF-8 in a string would make dump() throw; it is written as U+FFFD instead.
    const std::string text =
        m_values.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (text.size() > maximumFileBytes) {
        failure = "the preferences would be larger than " +
                  std::to_string(maximumFileBytes / (1024 * 1024)) +
                  " MB, which the next launch would not read";
        return false;
    }

    // In the same directory, so the rename below is atomic: readers see the old file or the new
    // one, never a part of either.
    std::string temporary = (directory / (temporaryPrefix(target) + "XXXXXX"));
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        failure =
            "cannot create a temporary file in " + directory.string() + ": " + errorText(errno);
        return false;
    }
    const auto abandon = [&](std::string why) {
        fd.reset();
        ::unlink(temporary.c_str());
        failure = std::move(why);
        return false;
    };
    if (::fchmod(fd.get(), 0600) != 0) {
        return abandon("cannot set the mode of " + temporary + ": " + errorText(errno));
    }
    if (!writeAll(fd.get(), text)) {
        return abandon("cannot write " + temporary + ": " + errorText(errno));
    }
    // Without the fsync a crash soon after the rename can leave an empty file under the name.
    if (::fsync(fd.get()) != 0) {
        return abandon("cannot flush " + temporary + ": " + errorText(errno));
    }
    if (const int closeError = fd.reset(); closeError != 0) {
        return abandon("cannot close " + temporary + ": " + errorText(closeError));
    }
    if (m_beforeReplace && !m_beforeReplace(temporary)) {
        return abandon("interrupted before replacing the file");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return abandon("cannot replace " + target.string() + ": " + errorText(errno));
    }
    // The rename is durable only once the directory is flushed; some file systems refuse to
    // fsync a directory, and the new file is in place either way, so that is not a failure.
    const FileDescriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.get() >= 0) {
        ::fsync(directoryFd.get());
    }
    return true;
}

} // namespace hovrin
