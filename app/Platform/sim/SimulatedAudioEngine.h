#pragma once

#include "app/Platform/AudioEngine.h"
#include "app/Platform/MainLoop.h"

#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// An audio engine driven by the test. It records what it was asked to play; route changes go
// through the main loop like the real ones, so the handler runs only when the loop does.
class SimulatedAudioEngine : public AudioEngine {
public:
    explicit SimulatedAudioEngine(MainLoop& loop);
    ~SimulatedAudioEngine() override;

    std::optional<std::string> start(const AudioBuffer& buffer) override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void setConfigurationChangeHandler(ConfigurationChangeHandler handler) override;

    // Every later start() fails with `description` until cleared with nothing.
    void setStartFailure(std::optional<std::string> description);
    // The output route changes: the engine stops (as the system's does, unless `engineStops` is
    // false) and a configuration-change notice is posted to the main loop.
    void changeRoute(bool engineStops = true);

    // start() calls that started the engine, and every start() call including failed ones.
    int starts() const { return m_starts; }
    int startAttempts() const { return m_startAttempts; }
    // stop() calls that stopped a running engine.
    int stops() const { return m_stops; }
    bool hasHandler() const { return static_cast<bool>(m_handler->handler); }
    // The buffer of the last successful start.
    const std::optional<AudioBuffer>& lastBuffer() const { return m_lastBuffer; }

private:
    // Shared with posted notices, which may outlive the engine.
    struct HandlerSlot {
        ConfigurationChangeHandler handler;
    };

    MainLoop& m_loop;
    std::shared_ptr<HandlerSlot> m_handler = std::make_shared<HandlerSlot>();
    std::optional<std::string> m_startFailure;
    std::optional<AudioBuffer> m_lastBuffer;
    bool m_running = false;
    int m_starts = 0;
    int m_startAttempts = 0;
    int m_stops = 0;
};

} // namespace hovrin
