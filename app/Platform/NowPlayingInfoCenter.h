#pragma once

#include <optional>
#include <string>

namespace hovrin {

// The system's numbers for the kind of media playing.
enum class NowPlayingMediaType : unsigned { none = 0, audio = 1, video = 2 };

// What the system shows as playing: in its media controls and to the headset, which only sends
// remote commands to the application that is playing.
struct NowPlayingInfo {
    std::string title;
    std::string artist;
    double playbackRate = 0.0;
    bool isLiveStream = false;
    NowPlayingMediaType mediaType = NowPlayingMediaType::none;

    bool operator==(const NowPlayingInfo&) const = default;
};

// The system's numbers for the playback state.
enum class PlaybackState : int {
    unknown = 0,
    playing = 1,
    paused = 2,
    stopped = 3,
    interrupted = 4
};

// The system's now-playing centre for this application.
class NowPlayingInfoCenter {
public:
    virtual ~NowPlayingInfoCenter() = default;

    // Replaces the information; none clears it. Main thread.
    virtual void setNowPlayingInfo(std::optional<NowPlayingInfo> info) = 0;
    // Main thread.
    virtual void setPlaybackState(PlaybackState state) = 0;
};

} // namespace hovrin
