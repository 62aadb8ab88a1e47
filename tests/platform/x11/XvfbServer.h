#pragma once

#include "../../support/ChildProcess.h"
#include "../../support/ToolCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace hovrin::test {

// A private Xvfb for one test or benchmark: 1600 × 900, no TCP, on a display number it picks
// itself. Killed when destroyed, and ended by the kernel when the thread that started it ends
// without that (a crash, a kill): start it from a thread that lives as long as it is used.
class XvfbServer {
public:
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and waits (at most 10 s) until it takes connections. Returns null and
    // sets `error` when it cannot.
    static std::unique_ptr<XvfbServer> start(std::string& error);

    // ":N"
    const std::string& displayName() const { return m_displayName; }

    // Runs a program with DISPLAY set to this server and waits (at most 10 s) for it; true when
    // it exited with status 0.
    bool run(const std::vector<std::string>& command) const;

    // For the suites that still ask here; test::onPath is the one to use.
    static bool onPath(const std::string& program) { return test::onPath(program); }

private:
    XvfbServer(std::unique_ptr<ChildProcess> process, std::string displayName);

    std::unique_ptr<ChildProcess> m_process;
    std::string m_displayName;
};

} // namespace hovrin::test
