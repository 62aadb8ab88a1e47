/*
 * Helpers that run the two command-line tools through ProcessRunner and turn their output into
 * values a test can compare. Failed checks here are non-fatal, so a helper still returns a value,
 * while exceptions from the runner pass through to the test.
 */
#include "ToolHarness.h"

#include "ToolPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace hovrin::test {

ProcessResult runTrace(const std::vector<std::string>& args, std::string_view input,
                       const ProcessRunner::Bounds& bounds) {
    std::vector<std::string> argv{hovrinTracePath};
    argv.insert(argv.end(), args.begin(), args.end());
    return ProcessRunner::run(argv, input, bounds);
}

ProcessResult runTraceWithInputFrom(const std::vector<std::string>& args, const std::string& path) {
    std::vector<std::string> argv{hovrinTracePath};
    argv.insert(argv.end(), args.begin(), args.end());
    return ProcessRunner::runWithInputFrom(argv, path);
}

std::string demoTrace(int rate) {
    const ProcessResult r = ProcessRunner::run({makeDemoTracePath, "--rate", std::to_string(rate)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Returned even when the checks above failed, so a caller may receive an empty or partial
    // trace.
    return r.out;
}

std::string readTextFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> values;
    std::istringstream in(text);
    std::string line;
    // A last line without a newline still counts, and empty text gives an empty vector. A blank
    // line is not JSON: "{}\n\n{}\n" yields two values and one recorded failure.
    while (std::getline(in, line)) {
        auto value = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) {
            ADD_FAILURE() << "not a JSON line: " << line;
            continue;
        }
        values.push_back(std::move(value));
    }
    return values;
}

} // namespace hovrin::test
