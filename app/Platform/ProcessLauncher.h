#pragma once

#include <string>
#include <vector>

namespace hovrin {

// Starts helper programs that outlive this process. Main thread.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // This process's identifier, in decimal.
    virtual std::string processIdentifier() const = 0;
    // Starts `program` with `arguments` in a session of its own, its output going nowhere, and
    // never waits for it. Its standard input is a pipe whose writing end only this process
    // holds, so the helper reads the end of it exactly when this process is gone, whatever
    // became of its identifier. Empty when it started, else the platform's description of why
    // not.
    virtual std::string startOutliving(const std::string& program,
                                       const std::vector<std::string>& arguments) = 0;
};

} // namespace hovrin
