#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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

// How far a run may go before it is ended.
struct Bounds {
    // A run takes milliseconds; the bound only turns a hung tool into a failure with a message
    // before ctest's 60 s time-out ends the whole test.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    // The most a child may write to any file, its captured streams included; past it the
    // kernel ends the child with SIGXFSZ. Unbounded when unset.
    std::optional<std::uint64_t> maxFileBytes;
};

// Runs argv[0] with argv, the input on its standard input, and waits for it. The streams go
// through files, so a child that writes a lot cannot block on a full pipe. Throws when the
// child cannot be started or outlives the time-out.
ProcessResult run(const std::vector<std::string>& argv, std::string_view input = {},
                  const Bounds& bounds = {});
// The same with standard input opened from `inputPath` (a device, a directory, a big file).
ProcessResult runWithInputFrom(const std::vector<std::string>& argv, const std::string& inputPath,
                               const Bounds& bounds = {});

} // namespace ProcessRunner

} // namespace hovrin::test
