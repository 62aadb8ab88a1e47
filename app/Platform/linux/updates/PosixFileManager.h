#pragma once

#include "app/Platform/FileManager.h"

namespace hovrin {

// The work folder is a mkdtemp() folder (mode 0700) beside the item it replaces, and the swap
// is renameat2() with RENAME_EXCHANGE, so both folders must sit on one file system.
class PosixFileManager : public FileManager {
public:
    bool canReplace(const std::filesystem::path& folder) const override;
    std::optional<std::filesystem::path>
    makeItemReplacementFolder(const std::filesystem::path& item, std::string& error) override;
    std::string makeFolder(const std::filesystem::path& path) override;
    std::string copyFile(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
    bool isFolder(const std::filesystem::path& path) const override;
    std::string exchange(const std::filesystem::path& item,
                         const std::filesystem::path& replacement) override;
    void removeAll(const std::filesystem::path& path) override;
};

} // namespace hovrin
