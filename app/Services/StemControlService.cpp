/*
 * Claims five media remote commands and maps them to three stem triggers. A press travels from the
 * registered handler through a post to the main loop into handle, which drops repeated single
 * presses, publishes the now-playing information again and calls onPress. start and stop are
 * mirror images, and m_active decides whether a press already queued still counts.
 */
#include "app/Services/StemControlService.h"

#include "app/Platform/Diagnostics.h"

#include <string>

namespace hovrin {

StemControlService::StemControlService(MainLoop& loop, RemoteCommandCenter& commands,
                                       NowPlayingInfoCenter& nowPlaying)
    : m_loop(loop), m_commands(commands), m_nowPlaying(nowPlaying) {}

// Handlers left registered (the owner did not stop first) find the lifetime gone and drop
// their presses.
StemControlService::~StemControlService() = default;

NowPlayingInfo StemControlService::nowPlayingInfo() {
    return NowPlayingInfo{"Hovrin", "Head pointer active", 1.0, true, NowPlayingMediaType::audio};
}

void StemControlService::start() {
    if (m_active) {
        return;
    }
    m_active = true;
    // Toggle, play and pause all stand for one press, so they share a trigger and also the
    // debounce: a play followed at once by a pause counts once.
    registerCommand(RemoteCommand::togglePlayPause, Trigger::stemSingle);
    registerCommand(RemoteCommand::play, Trigger::stemSingle);
    registerCommand(RemoteCommand::pause, Trigger::stemSingle);
    registerCommand(RemoteCommand::nextTrack, Trigger::stemDouble);
    registerCommand(RemoteCommand::previousTrack, Trigger::stemTriple);
    publishNowPlaying();
    Diagnostics::log().notice("Stem controls active");
}

void StemControlService::stop() {
    if (!m_active) {
        return;
    }
    m_active = false;
    // Removing a handler takes both the command and its target, which is why the two are stored
    // together.
    for (const Registration& registration : m_targets) {
        m_commands.removeTarget(registration.command, registration.target);
    }
    m_targets.clear();
    m_nowPlaying.setNowPlayingInfo(std::nullopt);
    m_nowPlaying.setPlaybackState(PlaybackState::stopped);
    Diagnostics::log().notice("Stem controls released");
}

void StemControlService::registerCommand(RemoteCommand command, Trigger trigger) {
    m_commands.setEnabled(command, true);
    // The centre may call this on any thread, so it only hands the trigger to the main loop.
    auto handler = [this, loop = &m_loop, lifetime = std::weak_ptr<int>(m_lifetime), trigger] {
        // Goes through the captured loop pointer, so no member of the service is read on the
        // calling thread; the checks wait until the main loop runs this.
        loop->post([this, lifetime, trigger] {
            // A press queued just before stop() must not act after the controls were released.
            if (!lifetime.expired() && m_active) {
                handle(trigger);
            }
        });
        // Returned before the press has been judged, so one that is later dropped still reports
        // success.
        return RemoteCommandResult::success;
    };
    m_targets.push_back({command, m_commands.addTarget(command, std::move(handler))});
}

void StemControlService::handle(Trigger trigger) {
    Diagnostics::log().notice("Stem command → " + std::string(Triggers::rawValue(trigger)));
    if (trigger == Trigger::stemSingle) {
        const double now = m_loop.now();
        // With a press accepted at 10.0, one at 10.2 is dropped and one at 10.4 passes. A dropped
        // press does not move the stored time, so a run of repeats cannot extend the window.
        // Double and triple presses skip this test.
        if (now - m_lastSinglePress <= singlePressDebounce) {
            return;
        }
        m_lastSinglePress = now;
    }
    publishNowPlaying();
    if (onPress) {
        onPress(trigger);
    }
}

void StemControlService::publishNowPlaying() {
    m_nowPlaying.setNowPlayingInfo(nowPlayingInfo());
    m_nowPlaying.setPlaybackState(PlaybackState::playing);
}

} // namespace hovrin
