#include "XvfbServer.h"

#include <chrono>

namespace hovrin::test {
namespace {

constexpr auto startTimeout = std::chrono::seconds(10);
constexpr auto runTimeout = std::chrono::seconds(10);

// Where Xvfb is told to write its display number (-displayfd).
constexpr int displayDescriptor = 3;

} // namespace

XvfbServer::XvfbServer(std::unique_ptr<ChildProcess> process, std::string displayName)
    : m_process(std::move(process)), m_displayName(std::move(displayName)) {}

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& error) {
    ChildProcess::Options options;
    options.pipeDescriptor = displayDescriptor;
    // It reports every display number already taken on the way to a free one.
    options.output = ChildProcess::Stream::discarded();
    options.error = ChildProcess::Stream::discarded();
    // The server ends with the thread that started it, however that goes: a test that crashes
    // or is killed runs no destructor, and the server would be left running. posix_spawn cannot
    // ask for the parent-death signal, so setpriv (util-linux) does before it becomes Xvfb.
    // -noreset: the server would otherwise start over (forgetting the monitors a test set up)
    // whenever its last client disconnects, e.g. between two xrandr calls.
    auto process = ChildProcess::spawn({"setpriv", "--pdeathsig", "TERM", "--", "Xvfb",
                                        "-displayfd", std::to_string(displayDescriptor), "-screen",
                                        "0", "1600x900x24", "-nolisten", "tcp", "-noreset"},
                                       options, error);
    if (!process) {
        return nullptr;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    const auto number = process->readLine(startTimeout);
    if (!number) {
        process->kill();
        error = "Xvfb did not report a display number within 10 s";
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(std::move(process), ":" + *number));
}

bool XvfbServer::run(const std::vector<std::string>& command) const {
    ChildProcess::Options options;
    options.environment = {{"DISPLAY", m_displayName}};
    // xrandr talks about every monitor it sets on stdout; errors still go to stderr.
    options.output = ChildProcess::Stream::discarded();
    std::string error;
    const auto child = ChildProcess::spawn(command, options, error);
    return child && child->wait(runTimeout) == 0;
}

} // namespace hovrin::test
