/*
 * Ties a uniquely named directory to an object's lifetime: the constructor creates it, write()
 * fills it, and the destructor deletes the whole tree.
 */
#include "ScratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hovrin::test {

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters inside pattern itself, so pattern holds the real path
    // only after this call succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch directory from " + pattern);
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overloads keep a failed cleanup from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    // A test may have taken its own rights away to provoke an error.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path ScratchDirectory::write(std::string_view name, std::string_view text) const {
    const std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here brings out a failed open or a full disk as an exception, which the stream's
    // destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

} // namespace hovrin::test
