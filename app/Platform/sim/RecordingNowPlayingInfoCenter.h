#pragma once

#include "app/Platform/NowPlayingInfoCenter.h"

#include <optional>

namespace hovrin {

// A now-playing centre that keeps what it was last told and how often it was told.
class RecordingNowPlayingInfoCenter : public NowPlayingInfoCenter {
public:
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info) override;
    void setPlaybackState(PlaybackState state) override;

    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return m_info; }
    PlaybackState playbackState() const { return m_state; }
    // Calls of setNowPlayingInfo and setPlaybackState so far.
    int infoUpdates() const { return m_infoUpdates; }
    int stateUpdates() const { return m_stateUpdates; }

private:
    std::optional<NowPlayingInfo> m_info;
    PlaybackState m_state = PlaybackState::unknown;
    int m_infoUpdates = 0;
    int m_stateUpdates = 0;
};

} // namespace hovrin
