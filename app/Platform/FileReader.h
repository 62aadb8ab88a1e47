#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace hovrin {

// A whole file mapped into memory, read-only and private to this process, for as long as this
// object lives. Nothing is copied, so a file of any size costs no memory of the process's own;
// but a private mapping still shows what others write into the file later (a page is copied
// only when this process writes it, which it cannot), so map only a file nobody else writes:
// one in a folder only this user enters.
class MappedFile {
public:
    virtual ~MappedFile() = default;
    virtual std::span<const std::byte> bytes() const = 0;
};

// Reads files whose size nobody vouches for (a test release, a download) at a bounded cost.
// Every call may run on any thread.
class FileReader {
public:
    struct Text {
        std::string text;
        // The file had more than the bound; `text` holds its first `limit` bytes.
        bool truncated = false;
        // The platform's description of the failure; empty when the file was read. A file that
        // is not a regular file (a folder, a pipe, a device) fails.
        std::string error;

        bool ok() const { return error.empty(); }
    };

    struct Mapping {
        // Set when the file was mapped.
        std::unique_ptr<MappedFile> file;
        // Not a regular file, or larger than the bound.
        bool tooLarge = false;
        // The platform's description of any other failure.
        std::string error;
    };

    virtual ~FileReader() = default;

    // The start of the regular file at `path`, at most `limit` bytes of it.
    virtual Text read(const std::filesystem::path& path, std::size_t limit) const = 0;
    // The whole regular file at `path` (a symbolic link is not followed) when it holds at most
    // `limit` bytes.
    virtual Mapping map(const std::filesystem::path& path, std::int64_t limit) const = 0;
};

} // namespace hovrin
