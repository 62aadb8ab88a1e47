#pragma once

#include <filesystem>
#include <string>

namespace hovrin {

// Writes `folder` (an application folder) into a zip archive at `zip`, under the folder's own
// name, in sorted order. Empty on success, else why it failed.
std::string writeReleaseZip(const std::filesystem::path& folder, const std::filesystem::path& zip);

} // namespace hovrin
