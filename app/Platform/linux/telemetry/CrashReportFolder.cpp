/*
 * Holds the crash-report folder through one open directory descriptor. Opening makes the folder,
 * opens it without following a link, and checks type and owner on the descriptor itself before an
 * object is handed out. Listing, reading and plain unlinking then name entries relative to that
 * descriptor, so they keep reaching the checked folder even if its path later leads elsewhere. The
 * object owns the descriptor: a move passes it on and leaves -1 behind, which the destructor
 * skips.
 */
#include "app/Platform/linux/telemetry/CrashReportFolder.h"

#include "app/Platform/linux/base/BoundedFile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hovrin {

namespace {

// Joins the two parts of the file time, then cuts to the clock's own tick: 5 s and 250000000 ns
// become 5.25 s after the epoch.
std::chrono::system_clock::time_point modifiedTime(const struct stat& info) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

} // namespace

std::optional<CrashReportFolder> CrashReportFolder::open(const std::filesystem::path& path,
                                                         std::string& whyNot) {
    std::error_code error;
    // A failure here is not looked at, because the mkdir below then fails too and gives the
    // reason. Parents get default permissions; only the folder itself is made 0700. One that
    // already exists passes on to the checks.
    std::filesystem::create_directories(path.parent_path(), error);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        whyNot = "the folder cannot be made (" + std::string(std::strerror(errno)) + ")";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since the lstat below may overwrite errno.
        const int failure = errno;
        struct stat info {};
        // Asked first because opening a link with these flags can fail with ENOTDIR, just as a
        // plain file does.
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            whyNot = "the folder is a symbolic link";
        else if (failure == ENOTDIR)
            whyNot = "it is not a folder";
        else
            whyNot = "the folder cannot be opened (" + std::string(std::strerror(failure)) + ")";
        return std::nullopt;
    }
    struct stat info {};
    // Checked on the descriptor and not the path, so nothing can be swapped in between the check
    // and the use.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        whyNot = "the folder belongs to another user";
        return std::nullopt;
    }
    // Pending reports are the user's alone.
    ::fchmod(fd, 0700);
    return CrashReportFolder(path, fd);
}

CrashReportFolder::CrashReportFolder(CrashReportFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)) {}

CrashReportFolder& CrashReportFolder::operator=(CrashReportFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The old descriptor is closed by now; without the self-move test above, an object moved
        // onto itself would lose its folder.
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CrashReportFolder::~CrashReportFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<CrashReportFolder::Entry> CrashReportFolder::entries() const {
    std::vector<Entry> out;
    // The listing reads through its own descriptor, so this one stays at the start.
    const int listed = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        // A failed listing looks the same to the caller as an empty folder.
        return out;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (::fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the listing
        out.push_back({name, S_ISREG(info.st_mode), S_ISDIR(info.st_mode),
                       static_cast<std::uintmax_t>(info.st_size), modifiedTime(info)});
    }
    ::closedir(dir);
    return out;
}

std::optional<std::string> CrashReportFolder::read(const std::string& name,
                                                   std::uintmax_t limit) const {
    // Non-blocking, so that a pipe put in a report's place cannot stall the open.
    const int fd =
        ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    BoundedFile file = BoundedFile::readOpen(fd, static_cast<std::size_t>(limit));
    ::close(fd);
    // Larger than the bound, or grown past it while being read: not a whole report.
    if (!file.ok() || file.truncated)
        return std::nullopt;
    // The text is a member, not a local of its own, so without the move it would be copied.
    return std::move(file.text);
}

bool CrashReportFolder::remove(const std::string& name) const {
    if (::unlinkat(m_fd, name.c_str(), 0) == 0)
        return true;
    // unlinkat without AT_REMOVEDIR refuses a directory, with EISDIR on Linux and EPERM by POSIX;
    // other errors are final.
    if (errno != EISDIR && errno != EPERM)
        return false;
    // A folder: what it holds goes too; links within it go as links.
    std::error_code error;
    std::filesystem::remove_all(m_path / name, error);
    return !error;
}

} // namespace hovrin
