/*
 * Creates a directory path from the outermost level inwards, so "/a/b" tries "/", "/a" and "/a/b".
 */
#include "app/Platform/linux/base/PrivateDirectories.h"

#include <cerrno>
#include <sys/stat.h>

namespace hovrin {

int makePrivateDirectories(const std::filesystem::path& directory) {
    if (directory.empty()) {
        return 0; // the current directory
    }
    std::filesystem::path partial;
    for (const std::filesystem::path& part : directory) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    // mkdir() also reports EEXIST for a plain file, so this check decides whether the last level
    // is a directory.
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

} // namespace hovrin
