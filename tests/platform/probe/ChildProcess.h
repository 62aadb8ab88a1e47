#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace hovrin::test {

// A program a test starts, with its standard output readable line by line. Stopped (SIGTERM,
// then SIGKILL after five seconds) when destroyed.
class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Runs `command` (found on PATH unless it has a slash) with the test's environment plus
    // `environment`; a pair with an empty value removes that variable. Null, with `error`
    // set, when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command,
                                               const Environment& environment, std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its output, without the newline; nullopt when none came in time or
    // the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    bool signal(int number) const;
    pid_t pid() const { return m_pid; }

private:
    ChildProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

    pid_t m_pid;
    int m_output;
    std::string m_buffer;
};

} // namespace hovrin::test
