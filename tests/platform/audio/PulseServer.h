#pragma once

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin::test {

// A private PulseAudio for one test: its own runtime, state and config directories in a fresh
// temporary directory, a native-protocol socket there and no network module, and two null
// sinks: "speakers" (described "Speakers") and "airpods" (described "AirPods Pro", on the
// Bluetooth bus). Killed and cleaned up when destroyed.
//
// As root the server only warns that it is not meant to run as root; it needs neither
// --system=false (the default) nor --disallow-exit.
class PulseServer {
public:
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits (at most 10 s) until it answers. Returns null and sets `error`
    // when it cannot.
    static std::unique_ptr<PulseServer> start(std::string& error);

    // Kills the server at once, as a crash would.
    void kill();
    // Starts it again on the same socket, with the same sinks; false (and `error`) when it does
    // not answer within 10 s.
    bool restart(std::string& error);

    // "unix:" and the socket path, for clients of this server.
    const std::string& address() const { return m_address; }
    // The server's private directory; removed with the server.
    const std::string& directory() const { return m_directory; }

    // Runs pactl against this server (at most 10 s); its output, or nothing when it failed.
    std::optional<std::string> pactl(const std::vector<std::string>& arguments) const;

private:
    PulseServer();
    bool launch(std::string& error);
    // Both streams to `outputFile`, in an environment of this server's own.
    ChildProcess::Options options(const std::string& outputFile) const;

    ScratchDirectory m_scratch{"hovrin-pulse"};
    std::string m_directory;
    std::string m_address;
    std::unique_ptr<ChildProcess> m_server;
};

} // namespace hovrin::test
