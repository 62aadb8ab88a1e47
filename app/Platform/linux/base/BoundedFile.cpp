#include "app/Platform/linux/base/BoundedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hovrin {

BoundedFile BoundedFile::read(const std::filesystem::path& path, std::size_t limit) {
    // Non-blocking so that a pipe put in the file's place cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        BoundedFile result;
        result.error = errno;
        return result;
    }
    BoundedFile result = readOpen(fd, limit);
    ::close(fd);
    return result;
}

BoundedFile BoundedFile::readOpen(int fd, std::size_t limit) {
    BoundedFile result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        result.error = EINVAL;
    }
    if (result.error != 0) {
        return result;
    }
    // /proc and /sys report sizes of 0 or 4096 whatever they hold, so read until the end.
    char buffer[4096];
    while (result.text.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    if (result.text.size() > limit) {
        result.text.resize(limit);
        result.truncated = true;
    }
    return result;
}

} // namespace hovrin
