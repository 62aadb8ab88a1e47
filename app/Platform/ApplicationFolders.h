#pragma once

#include "app/Platform/ApplicationBundle.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace hovrin {

// Application folders on disk, opened by path: the one an update unpacked and the installed
// one. Every call may run on any thread.
class ApplicationFolders {
public:
    virtual ~ApplicationFolders() = default;

    // The application bundle in `folder` with its information keys; nullptr when the folder
    // cannot be read as one.
    virtual std::unique_ptr<ApplicationBundle> open(const std::filesystem::path& folder) const = 0;
    // Its code signature holds: exactly the files it lists, unchanged, and when it is signed, by
    // the key `publicKeyBase64`.
    virtual bool hasValidSignature(const std::filesystem::path& folder,
                                   std::string_view publicKeyBase64) const = 0;
    // Its code signature carries no signature of a key, or cannot be read.
    virtual bool isAdHocSigned(const std::filesystem::path& folder) const = 0;
};

} // namespace hovrin
