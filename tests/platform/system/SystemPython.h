#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hovrin::test {

// The first python3 on PATH that can import all of `modules`. The first python3 on PATH may
// be a private interpreter without the system's python packages (dbusmock, gi), so each is
// asked in turn. Bounded: each candidate gets ten seconds.
std::optional<std::string> pythonWith(const std::vector<std::string>& modules);

} // namespace hovrin::test
