/*
 * Reads the snapshot directory from the environment afresh on each call, without checking the
 * path.
 */
#include "app/Platform/SnapshotDirectory.h"

#include <cstdlib>

namespace hovrin {

std::optional<std::string> snapshotDirectory() {
    const char* value = std::getenv("HOVRIN_SNAPSHOT_DIR");
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace hovrin
