/*
 * Tracks a running flag, counters and the last buffer without playing anything. Route changes post
 * a notice that reaches the handler through a shared slot.
 */
#include "app/Platform/sim/SimulatedAudioEngine.h"

#include <utility>

namespace hovrin {

SimulatedAudioEngine::SimulatedAudioEngine(MainLoop& loop) : m_loop(loop) {}

SimulatedAudioEngine::~SimulatedAudioEngine() {
    // Empties the shared slot so that notices still queued find no handler and do nothing.
    m_handler->handler = {};
}

std::optional<std::string> SimulatedAudioEngine::start(const AudioBuffer& buffer) {
    ++m_startAttempts;
    // A failed start leaves the engine stopped even if it was running, without counting a stop.
    if (m_startFailure) {
        m_running = false;
        return m_startFailure;
    }
    // Starting a running engine replaces the buffer but does not count as another start.
    if (!m_running) {
        ++m_starts;
        m_running = true;
    }
    m_lastBuffer = buffer;
    return std::nullopt;
}

void SimulatedAudioEngine::stop() {
    if (m_running) {
        ++m_stops;
    }
    m_running = false;
}

void SimulatedAudioEngine::setConfigurationChangeHandler(ConfigurationChangeHandler handler) {
    m_handler->handler = std::move(handler);
}

void SimulatedAudioEngine::setStartFailure(std::optional<std::string> description) {
    m_startFailure = std::move(description);
}

void SimulatedAudioEngine::changeRoute(bool engineStops) {
    if (engineStops) {
        m_running = false;
    }
    // The handler is looked up when the notice runs, so one cleared in between is never called.
    m_loop.post([slot = m_handler] {
        if (slot->handler) {
            // Calls a copy, because a handler that replaces or clears itself would otherwise
            // destroy the function being run.
            auto handler = slot->handler;
            handler();
        }
    });
}

} // namespace hovrin
