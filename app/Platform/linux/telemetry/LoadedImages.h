#pragma once

#include "core/CrashReport.h"

#include <cstdint>
#include <vector>

namespace hovrin {

// Every ELF image mapped into the process now, with its load address, extent and GNU build id;
// the main program under its real path.
std::vector<CrashImage> loadedImages();
// Changes whenever a library is loaded or unloaded; cheap enough to ask every few seconds.
std::uint64_t imageGeneration();

} // namespace hovrin
