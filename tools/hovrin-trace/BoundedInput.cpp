/*
 * Reads a stream or a named file into memory in chunks, up to a byte limit. Both readers return
 * either the whole input or an empty text with a reason, never a part of the input.
 */
#include "tools/hovrin-trace/BoundedInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hovrin::trace {

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

std::string tooLarge(std::size_t limit) {
    return "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
}

// An errno of 0 becomes EIO, so a failure always carries a reason; an empty one would count as
// success in ok().
BoundedText failed(int error) {
    return BoundedText{{}, std::strerror(error != 0 ? error : EIO)};
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

BoundedText readStream(std::istream& in, std::size_t limit) {
    BoundedText result;
    std::string chunk(chunkSize, '\0');
    // The stream keeps no reason of its own; the read() under it leaves one in errno.
    errno = 0;
    // One byte past the limit tells a full input from a larger one.
    while (result.text.size() <= limit && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        result.text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    // The last, short read sets eofbit and failbit as a matter of course, so only badbit means an
    // error.
    if (in.bad())
        return failed(errno);
    if (result.text.size() > limit)
        return BoundedText{{}, tooLarge(limit)};
    return result;
}

BoundedText readFile(const std::string& path, std::size_t limit) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return failed(errno);
    // Asked of the open descriptor, not the path, so the file checked is the one read.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failed(errno);
    if (S_ISDIR(info.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(info.st_mode))
        return BoundedText{{}, "it is not a regular file"};
    BoundedText result;
    std::string chunk(chunkSize, '\0');
    // With a limit of 1048576, sixteen full chunks reach it exactly and the loop runs once more:
    // no bytes returns the text, any more ends in the error.
    while (result.text.size() <= limit) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            return result;
        result.text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return BoundedText{{}, tooLarge(limit)};
}

} // namespace hovrin::trace
