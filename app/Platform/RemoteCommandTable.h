#pragma once

#include "app/Platform/RemoteCommandCenter.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace hovrin {

// What a remote command centre keeps: per command, whether it is enabled and its handlers in
// the order they were added. Not thread-safe; a centre called from several threads locks
// around it.
class RemoteCommandTable {
public:
    using Handler = RemoteCommandCenter::Handler;

    void setEnabled(RemoteCommand command, bool enabled);
    bool isEnabled(RemoteCommand command) const;

    // Targets count up from 1 and are never reused.
    RemoteCommandTarget add(RemoteCommand command, Handler handler);
    // False when the command does not hold `target`.
    bool remove(RemoteCommand command, RemoteCommandTarget target);

    // The handlers one event of the command calls, in order: a copy, so that a handler may
    // change the table; none while the command is disabled.
    std::vector<Handler> handlersFor(RemoteCommand command) const;

    std::size_t targetCount(RemoteCommand command) const;
    std::size_t targetCount() const;

private:
    struct Command {
        bool enabled = false;
        std::vector<std::pair<RemoteCommandTarget, Handler>> targets;
    };

    Command& slot(RemoteCommand command);
    const Command& slot(RemoteCommand command) const;

    std::array<Command, 5> m_commands;
    RemoteCommandTarget m_nextTarget = 1;
};

} // namespace hovrin
