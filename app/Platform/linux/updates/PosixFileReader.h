#pragma once

#include "app/Platform/FileReader.h"

namespace hovrin {

// Reads files through BoundedFile (small texts) and, for whole files, one descriptor opened
// without following a link and checked before a byte is read.
class PosixFileReader : public FileReader {
public:
    Text read(const std::filesystem::path& path, std::size_t limit) const override;
    Whole readWhole(const std::filesystem::path& path, std::int64_t limit) const override;
};

} // namespace hovrin
