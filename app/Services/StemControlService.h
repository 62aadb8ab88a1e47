#pragma once

#include "app/Platform/MainLoop.h"
#include "app/Platform/NowPlayingInfoCenter.h"
#include "app/Platform/RemoteCommandCenter.h"
#include "core/Trigger.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace hovrin {

// Claims the media remote commands while stem controls are wanted and turns each into a stem
// trigger for the controller. The system counts the presses; this only maps the command and
// drops the duplicate single press some headsets send. Main thread only.
class StemControlService {
public:
    // A second single press within this many seconds of the last accepted one is dropped.
    static constexpr double singlePressDebounce = 0.3;

    StemControlService(MainLoop& loop, RemoteCommandCenter& commands,
                       NowPlayingInfoCenter& nowPlaying);
    ~StemControlService();

    StemControlService(const StemControlService&) = delete;
    StemControlService& operator=(const StemControlService&) = delete;

    // Registers the commands and publishes the now-playing information; does nothing when
    // already active.
    void start();
    // Removes every handler, clears the now-playing information and reports playback stopped;
    // does nothing (not even log) when not active.
    void stop();

    bool isActive() const { return m_active; }
    // Handlers registered now: five while active, none otherwise.
    std::size_t targetCount() const { return m_targets.size(); }

    // What is published while active.
    static NowPlayingInfo nowPlayingInfo();

    // Each accepted press, on the main thread, after the now-playing information was published
    // again.
    std::function<void(Trigger)> onPress;

private:
    struct Registration {
        RemoteCommand command;
        RemoteCommandTarget target;
    };

    void registerCommand(RemoteCommand command, Trigger trigger);
    void handle(Trigger trigger);
    void publishNowPlaying();

    MainLoop& m_loop;
    RemoteCommandCenter& m_commands;
    NowPlayingInfoCenter& m_nowPlaying;
    bool m_active = false;
    std::vector<Registration> m_targets;
    // Loop time of the last accepted single press; kept across stop and start.
    double m_lastSinglePress = 0.0;
    // Presses handed to the loop hold this weakly and are dropped once the service is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace hovrin
