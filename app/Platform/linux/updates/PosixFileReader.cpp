#include "app/Platform/linux/updates/PosixFileReader.h"

#include "app/Platform/linux/base/BoundedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace hovrin {

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

class CopiedBytes : public FileBytes {
public:
    explicit CopiedBytes(std::vector<std::byte> bytes) : m_bytes(std::move(bytes)) {}
    std::span<const std::byte> bytes() const override { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

} // namespace

FileReader::Text PosixFileReader::read(const std::filesystem::path& path, std::size_t limit) const {
    BoundedFile file = BoundedFile::read(path, limit);
    Text result;
    result.text = std::move(file.text);
    result.truncated = file.truncated;
    if (!file.ok()) {
        result.error = errorText(file.error);
    }
    return result;
}

FileReader::Whole PosixFileReader::readWhole(const std::filesystem::path& path,
                                             std::int64_t limit) const {
    Whole result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        result.error = errorText(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        ::close(fd);
        result.tooLarge = true;
        return result;
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            result.error = got < 0 ? errorText(errno) : "the file changed while it was read";
            ::close(fd);
            return result;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    result.file = std::make_unique<CopiedBytes>(std::move(bytes));
    return result;
}

} // namespace hovrin
