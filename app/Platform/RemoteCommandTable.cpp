/*
 * Keeps each remote command's flag and handlers in a fixed array indexed by the enum value.
 * Handlers are added and removed whether or not the command is enabled; the flag matters only when
 * handlersFor collects what an event should call. Target numbers come from one counter shared by
 * all commands.
 */
#include "app/Platform/RemoteCommandTable.h"

#include <algorithm>

namespace hovrin {

// The commands number 0 to 4, matching the five slots; at() throws std::out_of_range beyond them,
// so a sixth command needs a larger array.
RemoteCommandTable::Command& RemoteCommandTable::slot(RemoteCommand command) {
    return m_commands.at(static_cast<std::size_t>(command));
}

const RemoteCommandTable::Command& RemoteCommandTable::slot(RemoteCommand command) const {
    return m_commands.at(static_cast<std::size_t>(command));
}

void RemoteCommandTable::setEnabled(RemoteCommand command, bool enabled) {
    slot(command).enabled = enabled;
}

bool RemoteCommandTable::isEnabled(RemoteCommand command) const {
    return slot(command).enabled;
}

RemoteCommandTarget RemoteCommandTable::add(RemoteCommand command, Handler handler) {
    const RemoteCommandTarget target = m_nextTarget++;
    slot(command).targets.emplace_back(target, std::move(handler));
    return target;
}

bool RemoteCommandTable::remove(RemoteCommand command, RemoteCommandTarget target) {
    auto& targets = slot(command).targets;
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const auto& entry) { return entry.first == target; });
    if (found == targets.end()) {
        return false;
    }
    // Erasing keeps the remaining handlers in the order they were added.
    targets.erase(found);
    return true;
}

std::vector<RemoteCommandTable::Handler>
RemoteCommandTable::handlersFor(RemoteCommand command) const {
    std::vector<Handler> handlers;
    const Command& entry = slot(command);
    if (entry.enabled) {
        for (const auto& [target, handler] : entry.targets) {
            handlers.push_back(handler);
        }
    }
    return handlers;
}

std::size_t RemoteCommandTable::targetCount(RemoteCommand command) const {
    return slot(command).targets.size();
}

std::size_t RemoteCommandTable::targetCount() const {
    std::size_t count = 0;
    for (const Command& command : m_commands) {
        count += command.targets.size();
    }
    return count;
}

} // namespace hovrin
