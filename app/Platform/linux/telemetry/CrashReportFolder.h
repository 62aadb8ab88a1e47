#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// The crash-report folder, held open so that every look inside goes through the folder that was
// checked. No symbolic link is ever followed, at the folder or at its entries, and only regular
// files are read.
class CrashReportFolder {
public:
    struct Entry {
        std::string name;
        bool regular = false;
        bool directory = false;
        std::uintmax_t size = 0;
        std::chrono::system_clock::time_point modified;
    };

    // Makes the folder (owner only) when it is missing and opens it. Nothing, with why in
    // `whyNot`, when it is a link, not a folder, or not the user's: such a folder is left alone.
    static std::optional<CrashReportFolder> open(const std::filesystem::path& path,
                                                 std::string& whyNot);

    CrashReportFolder(CrashReportFolder&& other) noexcept;
    CrashReportFolder& operator=(CrashReportFolder&& other) noexcept;
    CrashReportFolder(const CrashReportFolder&) = delete;
    CrashReportFolder& operator=(const CrashReportFolder&) = delete;
    ~CrashReportFolder();

    const std::filesystem::path& path() const { return m_path; }

    // Every entry as it is, links not followed (a link is neither regular nor a directory).
    std::vector<Entry> entries() const;
    // The whole of a regular file of at most `limit` bytes; nothing for anything else.
    std::optional<std::string> read(const std::string& name, std::uintmax_t limit) const;
    // A link goes as a link, a folder with what it holds. False when it could not.
    bool remove(const std::string& name) const;

private:
    CrashReportFolder(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::filesystem::path m_path;
    int m_fd = -1;
};

} // namespace hovrin
