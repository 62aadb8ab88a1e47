#pragma once

#include "app/Platform/RemoteCommandCenter.h"
#include "app/Platform/RemoteCommandTable.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// A remote command centre driven by the test: press() sends one command event the way the
// system would, and every call the centre receives is written to a journal. press() may be
// called from any thread; the rest from the test's thread.
class SimulatedRemoteCommandCenter : public RemoteCommandCenter {
public:
    void setEnabled(RemoteCommand command, bool enabled) override;
    RemoteCommandTarget addTarget(RemoteCommand command, Handler handler) override;
    void removeTarget(RemoteCommand command, RemoteCommandTarget target) override;

    // Calls every handler of the command, in the order they were added, on the calling thread,
    // when the command is enabled. Returns their results; empty when no handler took it.
    std::vector<RemoteCommandResult> press(RemoteCommand command);

    bool isEnabled(RemoteCommand command) const;
    std::size_t targetCount(RemoteCommand command) const;
    std::size_t targetCount() const;

    // "enable play", "disable play", "add play", "remove play", or "remove play (unknown)" for
    // a target the command does not hold; in the order received.
    std::vector<std::string> calls() const;
    void clearCalls();

    // "togglePlayPause", "play", "pause", "nextTrack", "previousTrack".
    static std::string_view commandName(RemoteCommand command);

private:
    void note(std::string_view what, RemoteCommand command, std::string_view suffix = {});

    mutable std::mutex m_mutex;
    RemoteCommandTable m_commands;
    std::vector<std::string> m_calls;
};

} // namespace hovrin
