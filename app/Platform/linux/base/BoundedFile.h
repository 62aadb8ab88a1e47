#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace hovrin {

// The start of a small text file, read with a size bound so that a huge or endless file (a
// device node, a corrupted /proc entry) costs no more than the bound.
struct BoundedFile {
    std::string text;
    // The file had more than the bound; `text` holds the first `limit` bytes.
    bool truncated = false;
    // errno of the failure, 0 when the file was read. A file that is not a regular file
    // (directory, pipe, device) fails with EINVAL.
    int error = 0;

    bool ok() const { return error == 0; }

    static BoundedFile read(const std::filesystem::path& path, std::size_t limit);
    // The same from a descriptor already open for reading (opened non-blocking, so that a pipe
    // cannot stall it); the descriptor stays open.
    static BoundedFile readOpen(int fd, std::size_t limit);
};

} // namespace hovrin
