#pragma once

#include "app/Platform/FileReader.h"

namespace hovrin {

// Reads small texts through BoundedFile and maps whole files with mmap(PROT_READ, MAP_PRIVATE)
// from one descriptor, opened without following a link and checked before it is mapped.
class PosixFileReader : public FileReader {
public:
    Text read(const std::filesystem::path& path, std::size_t limit) const override;
    Mapping map(const std::filesystem::path& path, std::int64_t limit) const override;
};

} // namespace hovrin
