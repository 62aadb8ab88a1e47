/*
 * Answers questions about an application folder by handing each one to another class: opening goes
 * to InfoJsonBundle, both signature questions go to BundleSignature. No state is kept between
 * calls.
 */
#include "app/Platform/linux/bundle/InstalledFolders.h"

#include "app/Platform/linux/bundle/BundleSignature.h"
#include "app/Platform/linux/bundle/InfoJsonBundle.h"

namespace hovrin {

std::unique_ptr<ApplicationBundle>
InstalledFolders::open(const std::filesystem::path& folder) const {
    auto bundle = InfoJsonBundle::open(folder);
    if (!bundle) {
        return nullptr;
    }
    return std::make_unique<InfoJsonBundle>(std::move(*bundle));
}

bool InstalledFolders::hasValidSignature(const std::filesystem::path& folder,
                                         std::string_view publicKeyBase64) const {
    // Any outcome other than valid, whatever its cause, comes out as false.
    return BundleSignature::validate(folder, publicKeyBase64) == BundleSignature::Check::valid;
}

bool InstalledFolders::isAdHocSigned(const std::filesystem::path& folder) const {
    return BundleSignature::isAdHocSigned(folder);
}

} // namespace hovrin
