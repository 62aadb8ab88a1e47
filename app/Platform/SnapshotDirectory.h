#pragma once

#include <optional>
#include <string>

namespace hovrin {

// Where a tour-snapshot run writes its pictures: the value of HOVRIN_SNAPSHOT_DIR, taken as a
// path. Any value, even an empty one, counts as set; none when the variable is unset.
std::optional<std::string> snapshotDirectory();

} // namespace hovrin
