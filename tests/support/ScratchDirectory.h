#pragma once

#include <filesystem>
#include <string_view>

namespace hovrin::test {

// A private directory under the system's temporary directory, removed with its contents when
// the object goes away. Throws when it cannot be made, which fails the test that wanted it.
class ScratchDirectory {
public:
    // The directory is named `prefix`, a dash and six random characters.
    explicit ScratchDirectory(std::string_view prefix = "hovrin-test");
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
