#pragma once

#include "ProcessRunner.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin::test {

// hovrin-trace with these arguments and this standard input.
ProcessResult runTrace(const std::vector<std::string>& args, std::string_view input = {},
                       const ProcessRunner::Bounds& bounds = {});
// hovrin-trace with standard input opened from this path.
ProcessResult runTraceWithInputFrom(const std::vector<std::string>& args, const std::string& path);

// make-demo-trace's output at a rate in Hz; fails the test if the generator fails.
std::string demoTrace(int rate);

std::string readTextFile(const char* path);

// One JSON value a line; a line that is not JSON fails the test and is skipped.
std::vector<nlohmann::json> jsonLines(const std::string& text);

} // namespace hovrin::test
