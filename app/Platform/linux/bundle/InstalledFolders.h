#pragma once

#include "app/Platform/ApplicationFolders.h"

namespace hovrin {

// Application folders as `cmake --install` lays them out: the information keys in Info.json
// (InfoJsonBundle), the code signature in Signature.json (BundleSignature).
class InstalledFolders : public ApplicationFolders {
public:
    std::unique_ptr<ApplicationBundle> open(const std::filesystem::path& folder) const override;
    bool hasValidSignature(const std::filesystem::path& folder,
                           std::string_view publicKeyBase64) const override;
    bool isAdHocSigned(const std::filesystem::path& folder) const override;
};

} // namespace hovrin
