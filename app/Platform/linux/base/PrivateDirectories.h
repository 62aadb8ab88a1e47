#pragma once

#include <filesystem>

namespace hovrin {

// Creates what is missing of `directory`, new levels private to the user as the XDG rules ask.
// Returns 0, or the errno of the failure (ENOTDIR when a file stands where a level should be).
int makePrivateDirectories(const std::filesystem::path& directory);

} // namespace hovrin
