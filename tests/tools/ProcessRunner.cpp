/*
 * Runs a child program to completion and hands back its exit status and captured streams. Text
 * input is first written to a scratch file, so both entry points end in the same path-based run.
 * That run starts the child, optionally limits its file size, waits, and only then reads the
 * captures.
 */
#include "ProcessRunner.h"

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>

namespace hovrin::test::ProcessRunner {

namespace {

// A file that cannot be opened reads as an empty string, with no error raised.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

ProcessResult run(const std::vector<std::string>& argv, std::string_view input,
                  const Bounds& bounds) {
    const ScratchDirectory scratch;
    // The input file stays in place for the whole run, because this call returns only after the
    // wait has ended.
    return runWithInputFrom(argv, scratch.write("stdin", input).string(), bounds);
}

ProcessResult runWithInputFrom(const std::vector<std::string>& argv, const std::string& inputPath,
                               const Bounds& bounds) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    // Declared before the child, so on return or throw the directory is destroyed after the child
    // object.
    const ScratchDirectory scratch;
    ChildProcess::Options options;
    options.input = inputPath;
    options.output = ChildProcess::Stream::file((scratch.path() / "stdout").string());
    options.error = ChildProcess::Stream::file((scratch.path() / "stderr").string());

    std::string error;
    const auto child = ChildProcess::spawn(argv, options, error);
    if (!child)
        throw std::runtime_error(error);
    if (bounds.maxFileBytes) {
        // Set from outside, as the spawn cannot: what the child writes before this is a few
        // lines at most.
        const rlimit limit{*bounds.maxFileBytes, *bounds.maxFileBytes};
        if (prlimit(child->pid(), RLIMIT_FSIZE, &limit, nullptr) != 0)
            throw std::runtime_error("cannot bound what " + argv[0] + " writes");
    }
    const std::optional<int> exitCode = child->wait(bounds.timeout);
    if (!exitCode)
        throw std::runtime_error(argv[0] + " did not finish within " +
                                 std::to_string(bounds.timeout.count()) + " ms");

    // The captures are copied into strings here, before the directory holding them is removed.
    ProcessResult result;
    result.exitCode = *exitCode;
    result.out = readFile(options.output.path);
    result.err = readFile(options.error.path);
    return result;
}

} // namespace hovrin::test::ProcessRunner
