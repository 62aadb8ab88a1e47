#include "app/Platform/linux/system/XdgAutostartLoginItem.h"

#include "app/Platform/linux/base/BoundedFile.h"
#include "app/Platform/linux/base/PrivateDirectories.h"
#include "app/Platform/linux/system/DesktopEntry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

// Ours are a few hundred bytes; anything much larger is not.
constexpr std::size_t entryLimit = 64 * 1024;

std::string describe(int error) {
    return std::system_category().message(error);
}

std::optional<fs::path> absoluteDirectory(const char* value) {
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

std::optional<fs::path> passwordHome() {
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return std::nullopt;
    }
    return absoluteDirectory(found->pw_dir);
}

int writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            return errno;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// Temp file in the same directory, flushed, then renamed over the entry: a session manager
// reading the directory sees the old entry or the new one, never half of one. The temp name
// is hidden and does not end in ".desktop", so it is never taken for an entry itself.
std::optional<std::string> writeAtomically(const fs::path& target, const std::string& text) {
    const auto failed = [&target](int error) {
        return "cannot write " + target.string() + ": " + describe(error);
    };
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return failed(errno);
    }
    int error = ::fchmod(fd, 0644) != 0 ? errno : 0;
    if (error == 0) {
        error = writeAll(fd, text);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(pattern.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(pattern.c_str());
        return failed(error);
    }
    // The rename itself reaches the disk with the directory; a failure here loses nothing
    // the next login needs more than the rename did.
    const int directory = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return std::nullopt;
}

} // namespace

struct XdgAutostartLoginItem::Existing {
    Found found = Found::none;
    DesktopEntry entry;
    int error = 0;
};

XdgAutostartLoginItem::XdgAutostartLoginItem(std::optional<fs::path> directory,
                                             std::optional<std::string> program)
    : m_directory(std::move(directory)), m_program(std::move(program)) {}

std::unique_ptr<XdgAutostartLoginItem> XdgAutostartLoginItem::forThisProcess() {
    return std::make_unique<XdgAutostartLoginItem>(
        autostartDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
        runningExecutable());
}

std::optional<fs::path> XdgAutostartLoginItem::autostartDirectory(const char* configHome,
                                                                  const char* home) {
    if (const auto config = absoluteDirectory(configHome)) {
        return *config / "autostart";
    }
    auto base = absoluteDirectory(home);
    if (!base) {
        base = passwordHome();
    }
    if (!base) {
        return std::nullopt;
    }
    return *base / ".config" / "autostart";
}

std::optional<std::string> XdgAutostartLoginItem::runningExecutable() {
    std::error_code error;
    fs::path link = fs::read_symlink("/proc/self/exe", error);
    if (error || link.empty()) {
        return std::nullopt;
    }
    std::string path = link.string();
    // The kernel marks an executable that was replaced or removed since it started.
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted) && !fs::exists(link, error)) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

std::optional<std::string> XdgAutostartLoginItem::entryText(const std::string& program) {
    const auto exec = DesktopEntry::execValue(program);
    if (!exec) {
        return std::nullopt;
    }
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.5\n"
                       "Name=Hovrin\n"
                       "Exec=") +
           *exec +
           "\n"
           "Terminal=false\n"
           "NoDisplay=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           ownerKey + "=true\n";
}

fs::path XdgAutostartLoginItem::entryPath() const {
    return m_directory ? *m_directory / fileName : fs::path();
}

XdgAutostartLoginItem::Existing XdgAutostartLoginItem::readExisting() const {
    Existing existing;
    if (!m_directory) {
        return existing;
    }
    const BoundedFile file = BoundedFile::read(entryPath(), entryLimit);
    if (!file.ok()) {
        const bool absent = file.error == ENOENT || file.error == ENOTDIR;
        existing.found = absent ? Found::none : Found::unreadable;
        existing.error = file.error;
        return existing;
    }
    existing.entry = DesktopEntry::parse(file.text);
    const bool ours = !file.truncated && existing.entry.boolean(ownerKey, false);
    existing.found = ours ? Found::ours : Found::foreign;
    return existing;
}

LoginItemStatus XdgAutostartLoginItem::status() {
    const Existing existing = readExisting();
    if (existing.found != Found::ours) {
        return LoginItemStatus::notRegistered;
    }
    // Desktops switch an entry off in place: most with Hidden, GNOME with its own key.
    if (existing.entry.boolean("Hidden", false) ||
        !existing.entry.boolean("X-GNOME-Autostart-enabled", true)) {
        return LoginItemStatus::requiresApproval;
    }
    const auto exec = existing.entry.raw("Exec");
    const auto arguments = exec ? DesktopEntry::execArguments(*exec) : std::nullopt;
    if (!arguments || arguments->empty() || !arguments->front().starts_with('/') ||
        ::access(arguments->front().c_str(), X_OK) != 0) {
        return LoginItemStatus::notFound;
    }
    return LoginItemStatus::enabled;
}

std::optional<std::string> XdgAutostartLoginItem::registerItem() {
    if (!m_directory) {
        return std::string("no home directory to keep the autostart entry in");
    }
    if (!m_program) {
        return std::string("cannot tell where the running program is");
    }
    const auto text = entryText(*m_program);
    if (!text) {
        return "the program's path cannot be written in an autostart entry: " + *m_program;
    }
    const Existing existing = readExisting();
    if (existing.found == Found::unreadable) {
        if (existing.error == EINVAL) {
            return entryPath().string() + " is in the way and is not a file";
        }
        return "cannot read " + entryPath().string() + ": " + describe(existing.error);
    }
    // Someone else's entry of the same name may start something the user wants kept.
    if (existing.found == Found::foreign) {
        return entryPath().string() + " belongs to another program; remove it to let Hovrin " +
               "launch at login";
    }
    if (const int error = makePrivateDirectories(*m_directory); error != 0) {
        return "cannot create " + m_directory->string() + ": " + describe(error);
    }
    return writeAtomically(entryPath(), *text);
}

std::optional<std::string> XdgAutostartLoginItem::unregisterItem() {
    if (readExisting().found != Found::ours) {
        return std::nullopt;
    }
    if (::unlink(entryPath().c_str()) != 0 && errno != ENOENT) {
        return "cannot remove " + entryPath().string() + ": " + describe(errno);
    }
    return std::nullopt;
}

} // namespace hovrin
