#pragma once

#include <filesystem>
#include <string_view>

namespace hovrin::test {

// A private directory under the system's temporary directory, removed with its contents when
// the object goes away.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes text to a file of that name in the directory and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view text) const;

private:
    std::filesystem::path m_path;
};

} // namespace hovrin::test
