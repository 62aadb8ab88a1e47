/*
 * Creates the folder tree under root first, then returns variables that point into it, so a
 * program started with only these finds its home and XDG folders there.
 */
#include "PrivateHome.h"

#include <cstdlib>
#include <string>

namespace hovrin::test {

ChildProcess::Environment privateHome(const std::filesystem::path& root) {
    for (const char* dir : {"home", "config", "data", "cache", "state", "runtime"}) {
        std::filesystem::create_directories(root / dir);
    }
    // The XDG specification wants the runtime folder at mode 0700; replacing the mode clears
    // whatever group and other bits the umask left.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    return {{"PATH", path ? path : "/usr/bin:/bin"},
            {"HOME", (root / "home").string()},
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"XDG_CACHE_HOME", (root / "cache").string()},
            {"XDG_STATE_HOME", (root / "state").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()}};
}

} // namespace hovrin::test
