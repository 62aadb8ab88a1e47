#pragma once

#include "app/Platform/AudioEngine.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/linux/audio/PulseConnection.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct pa_stream;

namespace hovrin {

// The audio engine as one libpulse playback stream on the default sink, fed from a looped
// buffer in the write callback. The stream being moved to another sink (the default changed),
// its sink going away, the stream failing, or the connection coming back after a loss all count
// as a route change: the stream is dropped and the handler told on the main loop.
class PulseAudioEngine : public AudioEngine, private PulseConnection::Observer {
public:
    // `streamName` is what the sound server shows for the stream. `timeout` bounds how long
    // start() waits for the stream.
    PulseAudioEngine(MainLoop& loop, std::shared_ptr<PulseConnection> connection,
                     std::string streamName, double timeout = 1.0);
    ~PulseAudioEngine() override;

    std::optional<std::string> start(const AudioBuffer& buffer) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(); }
    void setConfigurationChangeHandler(ConfigurationChangeHandler handler) override;

private:
    struct HandlerSlot {
        ConfigurationChangeHandler handler;
    };

    // All below: mainloop lock held.
    void sinkRemoved(std::uint32_t sinkIndex) override;
    void reconnected() override;
    void routeChanged();
    void postNotice();
    void retire(pa_stream* stream);
    void releaseRetired();
    void streamStateChanged(pa_stream* stream);
    void writable(pa_stream* stream, std::size_t bytes);

    MainLoop& m_loop;
    std::shared_ptr<PulseConnection> m_connection;
    std::string m_streamName;
    double m_timeout;
    // Main thread only; shared with posted notices, which may outlive the engine.
    std::shared_ptr<HandlerSlot> m_handler = std::make_shared<HandlerSlot>();
    std::atomic<bool> m_running{false};

    pa_stream* m_stream = nullptr;
    // Dropped streams, released later from the main thread: a stream may not be freed inside
    // some of its own callbacks.
    std::vector<pa_stream*> m_retired;
    // The loop as interleaved samples, and the next sample to write.
    std::vector<float> m_samples;
    std::size_t m_position = 0;
};

} // namespace hovrin
