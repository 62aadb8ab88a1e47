/*
 * Each setter replaces the previous value and raises its own counter, even when the new value
 * equals the old one.
 */
#include "app/Platform/sim/RecordingNowPlayingInfoCenter.h"

#include <utility>

namespace hovrin {

void RecordingNowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info) {
    m_info = std::move(info);
    ++m_infoUpdates;
}

void RecordingNowPlayingInfoCenter::setPlaybackState(PlaybackState state) {
    m_state = state;
    ++m_stateUpdates;
}

} // namespace hovrin
