#include "app/Platform/linux/updates/PosixFileManager.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

} // namespace

bool PosixFileManager::canReplace(const fs::path& folder) const {
    return isFolder(folder) && ::access(folder.c_str(), W_OK) == 0 &&
           ::access(folder.parent_path().c_str(), W_OK) == 0;
}

std::optional<fs::path> PosixFileManager::makeItemReplacementFolder(const fs::path& item,
                                                                    std::string& error) {
    std::string pattern = (item.parent_path() / ".hovrin-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = errorText(errno);
        return std::nullopt;
    }
    return fs::path(pattern);
}

std::string PosixFileManager::makeFolder(const fs::path& path) {
    return ::mkdir(path.c_str(), 0700) == 0 ? std::string() : errorText(errno);
}

std::string PosixFileManager::copyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy_file(from, to, error);
    return error ? error.message() : std::string();
}

bool PosixFileManager::isFolder(const fs::path& path) const {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::string PosixFileManager::exchange(const fs::path& item, const fs::path& replacement) {
    if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, item.c_str(), RENAME_EXCHANGE) != 0) {
        return errorText(errno);
    }
    return {};
}

void PosixFileManager::removeAll(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

} // namespace hovrin
