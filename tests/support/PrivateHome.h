#pragma once

#include "ChildProcess.h"

#include <filesystem>

namespace hovrin::test {

// The environment for a program that must read and move nothing of the user's: PATH, and a
// home and XDG folders of its own under `root` (home, config, data, cache, state, runtime),
// made here, the runtime folder private. Start it with a clean environment and add what the
// test decides (DISPLAY, the bus ...).
ChildProcess::Environment privateHome(const std::filesystem::path& root);

} // namespace hovrin::test
