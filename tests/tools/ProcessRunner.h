#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hovrin::test {

struct ProcessResult {
    // The exit status, or 128 + the signal number when the process was killed.
    int exitCode = -1;
    std::string out;
    std::string err;
};

namespace ProcessRunner {

// Runs argv[0] with argv, the input on its standard input, and waits for it. The streams go
// through files, so a child that writes a lot cannot block on a full pipe.
ProcessResult run(const std::vector<std::string>& argv, std::string_view input = {});
// The same with standard input opened from `inputPath` (a device, a directory, a big file).
ProcessResult runWithInputFrom(const std::vector<std::string>& argv, const std::string& inputPath);

} // namespace ProcessRunner

} // namespace hovrin::test
