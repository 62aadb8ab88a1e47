#include "ProcessRunner.h"

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hovrin::test::ProcessRunner {

namespace {

// A run takes milliseconds; the bound only turns a hung tool into a failure with a message
// before ctest's 60 s time-out ends the whole test.
constexpr auto runTimeout = std::chrono::seconds(30);

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

ProcessResult run(const std::vector<std::string>& argv, std::string_view input) {
    const ScratchDirectory scratch;
    return runWithInputFrom(argv, scratch.write("stdin", input).string());
}

ProcessResult runWithInputFrom(const std::vector<std::string>& argv, const std::string& inputPath) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    const ScratchDirectory scratch;
    ChildProcess::Options options;
    options.input = inputPath;
    options.output = ChildProcess::Stream::file((scratch.path() / "stdout").string());
    options.error = ChildProcess::Stream::file((scratch.path() / "stderr").string());

    std::string error;
    const auto child = ChildProcess::spawn(argv, options, error);
    if (!child)
        throw std::runtime_error(error);
    const std::optional<int> exitCode = child->wait(runTimeout);
    if (!exitCode)
        throw std::runtime_error(argv[0] + " did not finish within 30 s");

    ProcessResult result;
    result.exitCode = *exitCode;
    result.out = readFile(options.output.path);
    result.err = readFile(options.error.path);
    return result;
}

} // namespace hovrin::test::ProcessRunner
