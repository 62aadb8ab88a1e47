#pragma once

// What a test that starts outside programs needs to decide whether it can run. Header-only, as
// ChildProcess.h is, for the same reason.

#include "ChildProcess.h"

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace hovrin::test {

// Every executable named `program` in the directories of PATH, in PATH's order.
inline std::vector<std::string> everyOnPath(const std::string& program) {
    std::vector<std::string> found;
    const char* path = std::getenv("PATH");
    if (!path) {
        return found;
    }
    const std::string dirs = path;
    for (std::size_t begin = 0; begin <= dirs.size();) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string dir = dirs.substr(begin, end - begin);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                found.push_back(candidate);
            }
        }
        begin = end + 1;
    }
    return found;
}

inline bool onPath(const std::string& program) {
    return !everyOnPath(program).empty();
}

// The first of `programs` that is not on PATH; nothing when all are.
inline std::optional<std::string> firstMissing(std::initializer_list<const char*> programs) {
    for (const char* program : programs) {
        if (!onPath(program)) {
            return std::string(program);
        }
    }
    return std::nullopt;
}

// The first python3 on PATH that can import all of `modules`. The first python3 on PATH may be a
// private interpreter without the system's packages (dbusmock, gi), so each is asked in turn,
// for ten seconds at the most.
inline std::optional<std::string> pythonWith(const std::vector<std::string>& modules) {
    std::string script = "import ";
    for (std::size_t i = 0; i < modules.size(); ++i) {
        script += (i == 0 ? "" : ", ") + modules[i];
    }
    ChildProcess::Options quiet;
    quiet.output = ChildProcess::Stream::discarded();
    quiet.error = ChildProcess::Stream::discarded();
    for (const std::string& candidate : everyOnPath("python3")) {
        std::string error;
        const auto probe = ChildProcess::spawn({candidate, "-c", script}, quiet, error);
        if (probe && probe->wait(std::chrono::seconds(10)) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// CI sets this; there a missing tool is a broken image, not a reason to skip.
inline bool inCi() {
    return std::getenv("CI") != nullptr;
}

} // namespace hovrin::test

// Skips the test with `message`, or fails it with `message` when the CI variable is set, so
// that CI cannot pass by skipping. Returns from the calling function either way.
#define HOVRIN_SKIP_OUTSIDE_CI(message)                                                            \
    do {                                                                                           \
        if (::hovrin::test::inCi()) {                                                              \
            FAIL() << (message);                                                                   \
        }                                                                                          \
        GTEST_SKIP() << (message) << " (with CI set this fails)";                                  \
    } while (false)
