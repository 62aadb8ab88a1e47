#pragma once

#include "app/Platform/AudioEngine.h"

#include <memory>
#include <optional>

namespace hovrin {

// Plays an endless loop of silence through the default output while head motion or stem presses
// are wanted, so that the headphones keep their audio route to this computer.
class AudioKeepAlive {
public:
    // The loop's format: 44100 Hz, 2 channels, 32-bit float, one buffer per channel.
    static constexpr AudioFormat format{44100.0, 2};
    // One second of frames in `format`.
    static constexpr std::uint32_t silentFrames = 44100;

    explicit AudioKeepAlive(AudioEngine& engine);
    ~AudioKeepAlive();

    AudioKeepAlive(const AudioKeepAlive&) = delete;
    AudioKeepAlive& operator=(const AudioKeepAlive&) = delete;

    // Marks the keep-alive wanted and makes sure the silence plays. Called at every
    // re-evaluation of the wanted state, also while it already plays.
    void start();
    // Marks it not wanted and stops the silence.
    void stop();

    // Silence is playing.
    bool isRunning() const { return m_isRunning; }

    // One second of silence in `format`; nothing when it cannot be made.
    static std::optional<AudioBuffer> silentBuffer();

private:
    void configureIfNeeded();
    void restart();
    void configurationChanged();

    AudioEngine& m_engine;
    bool m_configured = false;
    bool m_wanted = false;
    bool m_isRunning = false;
};

} // namespace hovrin
