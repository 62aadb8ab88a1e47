#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace hovrin {

// Unpacks a zip archive held in memory into a folder, in this process, refusing anything that
// could land outside it: absolute names, "..", symbolic and hard links, devices. Files get plain
// modes (no set-id bits, writable by the owner only) and belong to the user unpacking.
struct ArchiveExtraction {
    // An application folder is a few dozen files and some tens of megabytes.
    static constexpr std::size_t maxEntries = 10000;
    static constexpr std::int64_t maxUnpackedBytes = 1024LL * 1024 * 1024;

    // Empty on success, else why it failed; a failure may leave part of the archive in
    // `destination` (which the caller removes).
    static std::string unpack(std::span<const std::byte> archive,
                              const std::filesystem::path& destination);
};

} // namespace hovrin
