/*
 * Records what is done to a set of remote commands and lets a test press them. The changes go to
 * m_commands, and each one adds a text line to m_calls under the same lock, so the log keeps the
 * order in which changes took effect. A press copies the handlers under the lock, runs them
 * without it and isn't logged.
 */
#include "app/Platform/sim/SimulatedRemoteCommandCenter.h"

namespace hovrin {

std::string_view SimulatedRemoteCommandCenter::commandName(RemoteCommand command) {
    switch (command) {
    case RemoteCommand::togglePlayPause:
        return "togglePlayPause";
    case RemoteCommand::play:
        return "play";
    case RemoteCommand::pause:
        return "pause";
    case RemoteCommand::nextTrack:
        return "nextTrack";
    case RemoteCommand::previousTrack:
        return "previousTrack";
    }
    // Reached only for a value outside the listed commands.
    return "unknown";
}

// Builds lines such as "enable play" or "remove pause (unknown)". The caller must hold m_mutex, as
// this changes m_calls without locking.
void SimulatedRemoteCommandCenter::note(std::string_view what, RemoteCommand command,
                                        std::string_view suffix) {
    std::string line(what);
    line += ' ';
    line += commandName(command);
    line += suffix;
    m_calls.push_back(std::move(line));
}

void SimulatedRemoteCommandCenter::setEnabled(RemoteCommand command, bool enabled) {
    std::lock_guard lock(m_mutex);
    m_commands.setEnabled(command, enabled);
    note(enabled ? "enable" : "disable", command);
}

RemoteCommandTarget SimulatedRemoteCommandCenter::addTarget(RemoteCommand command,
                                                            Handler handler) {
    std::lock_guard lock(m_mutex);
    const RemoteCommandTarget target = m_commands.add(command, std::move(handler));
    note("add", command);
    return target;
}

void SimulatedRemoteCommandCenter::removeTarget(RemoteCommand command, RemoteCommandTarget target) {
    std::lock_guard lock(m_mutex);
    // An unknown target changes nothing but is still logged, with a suffix that lets a test tell
    // it from a real removal.
    if (!m_commands.remove(command, target)) {
        note("remove", command, " (unknown)");
        return;
    }
    note("remove", command);
}

// Gives one result per handler, in the order they ran, or an empty list when there are none. A
// handler removed by an earlier one during the same press still runs, because the list was taken
// beforehand.
std::vector<RemoteCommandResult> SimulatedRemoteCommandCenter::press(RemoteCommand command) {
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_mutex);
        handlers = m_commands.handlersFor(command);
    }
    // Called unlocked, so a handler may use the centre.
    std::vector<RemoteCommandResult> results;
    for (const Handler& handler : handlers) {
        results.push_back(handler());
    }
    return results;
}

bool SimulatedRemoteCommandCenter::isEnabled(RemoteCommand command) const {
    std::lock_guard lock(m_mutex);
    return m_commands.isEnabled(command);
}

std::size_t SimulatedRemoteCommandCenter::targetCount(RemoteCommand command) const {
    std::lock_guard lock(m_mutex);
    return m_commands.targetCount(command);
}

std::size_t SimulatedRemoteCommandCenter::targetCount() const {
    std::lock_guard lock(m_mutex);
    return m_commands.targetCount();
}

// Returns a copy, since a reference would be read outside the lock while other threads may add
// lines.
std::vector<std::string> SimulatedRemoteCommandCenter::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void SimulatedRemoteCommandCenter::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

} // namespace hovrin
