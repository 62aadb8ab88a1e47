#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// 32-bit floating-point samples, one buffer per channel.
struct AudioFormat {
    double sampleRate = 44100.0;
    std::uint32_t channels = 2;
};

// A block of samples in `format`: `channelData` holds one vector per channel, each
// `frameLength` samples long.
struct AudioBuffer {
    AudioFormat format;
    std::uint32_t frameLength = 0;
    std::vector<std::vector<float>> channelData;
};

// The system's audio engine with one player attached to its output: it renders a buffer in a
// loop, without end, to the current default output until stopped. When the output route
// changes under it (the device it plays on goes away, the stream is moved, the sound server
// comes back) the engine stops itself and says so through the configuration-change handler.
class AudioEngine {
public:
    // Called on the main thread. Once a handler is replaced or cleared, it is not called again,
    // so its owner may go away.
    using ConfigurationChangeHandler = std::function<void()>;

    virtual ~AudioEngine() = default;

    // Starts the engine playing `buffer` in a loop. Returns nothing on success, or the system's
    // description of why it could not start. Main thread; may block for a bounded time.
    virtual std::optional<std::string> start(const AudioBuffer& buffer) = 0;
    // Stops playing; nothing is rendered once this returns. Stopping a stopped engine does
    // nothing. Main thread.
    virtual void stop() = 0;
    // Started and not stopped since, neither by stop() nor by a route change. Main thread.
    virtual bool isRunning() const = 0;

    virtual void setConfigurationChangeHandler(ConfigurationChangeHandler handler) = 0;
};

} // namespace hovrin
