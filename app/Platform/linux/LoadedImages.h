#pragma once

#include "core/CrashReport.h"

#include <vector>

namespace hovrin {

// Every ELF image mapped into the process now, with its load address, extent and GNU build id;
// the main program under its real path.
std::vector<CrashImage> loadedImages();

} // namespace hovrin
