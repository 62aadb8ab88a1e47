#include "app/Platform/linux/updates/PosixFileReader.h"

#include "app/Platform/linux/base/BoundedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hovrin {

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

class MappedRegion : public MappedFile {
public:
    // An empty file has no mapping: mmap() refuses a length of 0.
    MappedRegion(void* address, std::size_t size) : m_address(address), m_size(size) {}
    ~MappedRegion() override {
        if (m_address) {
            ::munmap(m_address, m_size);
        }
    }
    MappedRegion(const MappedRegion&) = delete;
    MappedRegion& operator=(const MappedRegion&) = delete;

    std::span<const std::byte> bytes() const override {
        return {static_cast<const std::byte*>(m_address), m_address ? m_size : 0};
    }

private:
    void* m_address;
    std::size_t m_size;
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

FileReader::Mapping PosixFileReader::map(const std::filesystem::path& path,
                                         std::int64_t limit) const {
    Mapping result;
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
    const auto size = static_cast<std::size_t>(info.st_size);
    void* address = nullptr;
    if (size > 0) {
        address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (address == MAP_FAILED) {
            result.error = errorText(errno);
            ::close(fd);
            return result;
        }
    }
    // The mapping holds the file from here on.
    ::close(fd);
    result.file = std::make_unique<MappedRegion>(address, size);
    return result;
}

} // namespace hovrin
