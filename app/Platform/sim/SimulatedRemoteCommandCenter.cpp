#include "app/Platform/sim/SimulatedRemoteCommandCenter.h"

#include <algorithm>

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
    return "unknown";
}

SimulatedRemoteCommandCenter::Command& SimulatedRemoteCommandCenter::slot(RemoteCommand command) {
    return m_commands.at(static_cast<std::size_t>(command));
}

const SimulatedRemoteCommandCenter::Command&
SimulatedRemoteCommandCenter::slot(RemoteCommand command) const {
    return m_commands.at(static_cast<std::size_t>(command));
}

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
    slot(command).enabled = enabled;
    note(enabled ? "enable" : "disable", command);
}

RemoteCommandTarget SimulatedRemoteCommandCenter::addTarget(RemoteCommand command,
                                                            Handler handler) {
    std::lock_guard lock(m_mutex);
    const RemoteCommandTarget target = m_nextTarget++;
    slot(command).targets.emplace_back(target, std::move(handler));
    note("add", command);
    return target;
}

void SimulatedRemoteCommandCenter::removeTarget(RemoteCommand command, RemoteCommandTarget target) {
    std::lock_guard lock(m_mutex);
    auto& targets = slot(command).targets;
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const auto& entry) { return entry.first == target; });
    if (found == targets.end()) {
        note("remove", command, " (unknown)");
        return;
    }
    targets.erase(found);
    note("remove", command);
}

std::vector<RemoteCommandResult> SimulatedRemoteCommandCenter::press(RemoteCommand command) {
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_mutex);
        const Command& entry = slot(command);
        if (entry.enabled) {
            for (const auto& [target, handler] : entry.targets) {
                handlers.push_back(handler);
            }
        }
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
    return slot(command).enabled;
}

std::size_t SimulatedRemoteCommandCenter::targetCount(RemoteCommand command) const {
    std::lock_guard lock(m_mutex);
    return slot(command).targets.size();
}

std::size_t SimulatedRemoteCommandCenter::targetCount() const {
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const Command& command : m_commands) {
        count += command.targets.size();
    }
    return count;
}

std::vector<std::string> SimulatedRemoteCommandCenter::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void SimulatedRemoteCommandCenter::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

} // namespace hovrin
