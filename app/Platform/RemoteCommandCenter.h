#pragma once

#include <cstdint>
#include <functional>

namespace hovrin {

// The media remote commands of headsets, keyboards and desktop media controls. Earbud stem
// presses arrive as these, already counted by the system.
enum class RemoteCommand { togglePlayPause, play, pause, nextTrack, previousTrack };

// What a handler tells the system about one command event.
enum class RemoteCommandResult { success, commandFailed };

// Names one handler added to a command so that it can be removed again. Never 0.
using RemoteCommandTarget = std::uint64_t;

// The system's remote command centre: per command, whether it is offered and the handlers it
// calls for each command event.
class RemoteCommandCenter {
public:
    // Called once per command event, possibly on another thread; must return at once.
    using Handler = std::function<RemoteCommandResult()>;

    virtual ~RemoteCommandCenter() = default;

    // A disabled command is not offered to the system and its handlers are not called.
    // Main thread.
    virtual void setEnabled(RemoteCommand command, bool enabled) = 0;
    // Main thread.
    virtual RemoteCommandTarget addTarget(RemoteCommand command, Handler handler) = 0;
    // The handler is not called again once this returns (a call already running on another
    // thread may finish). Unknown targets are ignored. Main thread.
    virtual void removeTarget(RemoteCommand command, RemoteCommandTarget target) = 0;
};

} // namespace hovrin
