/*
 * Takes an exclusive flock() on a file and reports the result in an InstanceLock that owns the
 * descriptor. acquire() makes the directories, opens the file and tries the lock without waiting.
 * The winner then writes its process id into the file, and a loser reads that id before closing.
 * The lock lasts as long as the open descriptor, so only a held result keeps it.
 */
#include "app/Platform/linux/base/InstanceLock.h"

#include "app/Platform/linux/base/JsonFilePreferences.h"
#include "app/Platform/linux/base/PrivateDirectories.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

// A process id in decimal and a line end.
constexpr std::size_t holderTextLimit = 32;

std::string errorText(int error) {
    return std::system_category().message(error);
}

std::optional<pid_t> readHolder(int fd) {
    char text[holderTextLimit] = {};
    // The holder locks first and writes its id afterwards, so an empty file is possible here and
    // means the holder is unknown.
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const auto [end, status] = std::from_chars(text, text + got, pid);
    // The number must run up to a newline or the end of what was read: "123\n" gives 123, while
    // "12x" and "0" give nothing.
    if (status != std::errc() || pid <= 0 || (end != text + got && *end != '\n')) {
        return std::nullopt;
    }
    return pid;
}

void writeHolder(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    // Only for the log line of a second start; a failure here changes nothing.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

fs::path InstanceLock::defaultPath() {
    return JsonFilePreferences::defaultPath().parent_path() / "instance.lock";
}

InstanceLock InstanceLock::acquire(const fs::path& file) {
    // The outcome starts as unavailable, so the failure returns below only fill in the problem.
    InstanceLock lock;
    if (const int error = makePrivateDirectories(file.parent_path()); error != 0) {
        lock.m_problem = "cannot create " + file.parent_path().string() + ": " + errorText(error);
        return lock;
    }
    // Close-on-exec, so no helper the application starts (the relaunch after an update) keeps
    // the lock once the application is gone.
    lock.m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (lock.m_fd < 0) {
        lock.m_problem = "cannot open " + file.string() + ": " + errorText(errno);
        return lock;
    }
    int result = 0;
    do {
        result = ::flock(lock.m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lock.m_outcome = Outcome::held;
        // Written only once the lock is held, so a losing process never truncates the holder's id.
        writeHolder(lock.m_fd);
        return lock;
    }
    if (errno == EWOULDBLOCK) {
        lock.m_outcome = Outcome::heldElsewhere;
        lock.m_holder = readHolder(lock.m_fd);
    } else {
        lock.m_problem = "cannot lock " + file.string() + ": " + errorText(errno);
    }
    ::close(lock.m_fd);
    lock.m_fd = -1;
    return lock;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : m_fd(other.m_fd), m_outcome(other.m_outcome), m_problem(std::move(other.m_problem)),
      m_holder(other.m_holder) {
    // Without this the moved-from object's destructor would close the descriptor and drop the
    // lock.
    other.m_fd = -1;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

} // namespace hovrin
