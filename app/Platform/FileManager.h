#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hovrin {

// The file work of replacing an installed application folder: a private folder beside it, the
// files put there, and the swap of the two folders. Nothing here follows a symbolic link in the
// last part of a path. Every call may run on any thread; errors come back as the platform's
// description.
class FileManager {
public:
    virtual ~FileManager() = default;

    // `folder` is a real folder (not a link to one) that this user may replace: both it and the
    // folder holding it are writable.
    virtual bool canReplace(const std::filesystem::path& folder) const = 0;
    // A new folder, entered by this user only, beside `item` and so on its file system; nullopt
    // with `error` set when it cannot be made.
    virtual std::optional<std::filesystem::path>
    makeItemReplacementFolder(const std::filesystem::path& item, std::string& error) = 0;
    // A new folder, entered by this user only. Empty on success, else why not.
    virtual std::string makeFolder(const std::filesystem::path& path) = 0;
    // Copies the file at `from` to the new file `to`. Empty on success, else why not.
    virtual std::string copyFile(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;
    // `path` is a real folder, not a link to one.
    virtual bool isFolder(const std::filesystem::path& path) const = 0;
    // In one step, `replacement` takes the place of `item` and `item` that of `replacement`;
    // nobody sees neither or both. A failure leaves both where they were. Empty on success, else
    // why not.
    virtual std::string exchange(const std::filesystem::path& item,
                                 const std::filesystem::path& replacement) = 0;
    // Removes `path` and everything under it, as far as it can.
    virtual void removeAll(const std::filesystem::path& path) = 0;
};

} // namespace hovrin
