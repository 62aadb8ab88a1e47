#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace hovrin::trace {

// A trace is taken up to hovrin::maxTraceBytes, as the application's replay source takes it.
// As the application's preferences file, which holds the settings document among a few other
// values: a real document takes a few kilobytes.
inline constexpr std::size_t maxSettingsBytes = 1024 * 1024;

// The whole of one input, or why it was not taken.
struct BoundedText {
    std::string text;
    // For a user, after "cannot read ...: ": "it is larger than 64 MB". Empty when `text` is
    // the whole input.
    std::string problem;

    bool ok() const { return problem.empty(); }
};

// Standard input, whatever the caller connected (a file, a pipe, a terminal), read to its end
// but never past `limit` bytes: an endless source such as /dev/zero costs the bound and no more.
BoundedText readStream(std::istream& in, std::size_t limit);

// A file named on the command line, read with the same bound. Regular files only, opened
// without blocking: a FIFO would wait for a writer for good and a device may never end.
BoundedText readFile(const std::string& path, std::size_t limit);

} // namespace hovrin::trace
