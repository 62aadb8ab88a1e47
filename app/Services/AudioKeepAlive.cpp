/*
 * Keeps a silent buffer playing through the audio engine while it is wanted, and starts it again
 * when the engine reports a configuration change. Both start() and the change notice end in
 * restart(), which asks the engine whether it runs, so a repeated start() does not start it twice.
 */
#include "app/Services/AudioKeepAlive.h"

#include "app/Platform/Diagnostics.h"

#include <new>
#include <string>

namespace hovrin {

AudioKeepAlive::AudioKeepAlive(AudioEngine& engine) : m_engine(engine) {}

AudioKeepAlive::~AudioKeepAlive() {
    // The engine may outlive us; a notice already on its way must not reach a dead object.
    if (m_configured) {
        m_engine.setConfigurationChangeHandler({});
    }
}

void AudioKeepAlive::start() {
    m_wanted = true;
    configureIfNeeded();
    restart();
}

void AudioKeepAlive::stop() {
    m_wanted = false;
    // Before the first start() this object has not touched the engine, so there is nothing to
    // stop.
    if (!m_configured) {
        return;
    }
    m_engine.stop();
    m_isRunning = false;
    Diagnostics::log().notice("Audio keep-alive stopped");
}

void AudioKeepAlive::configureIfNeeded() {
    if (m_configured) {
        return;
    }
    m_configured = true;
    // Installed once and kept across stop(); while nothing is wanted, configurationChanged()
    // returns at once.
    m_engine.setConfigurationChangeHandler([this] { configurationChanged(); });
}

void AudioKeepAlive::configurationChanged() {
    if (!m_wanted) {
        return;
    }
    Diagnostics::log().notice("Audio route changed; restarting keep-alive");
    // Cleared first, so that restart() logs the running notice again once silence is back.
    m_isRunning = false;
    restart();
}

void AudioKeepAlive::restart() {
    if (!m_wanted) {
        return;
    }
    if (!m_engine.isRunning()) {
        const auto buffer = silentBuffer();
        if (!buffer) {
            return;
        }
        if (auto failure = m_engine.start(*buffer)) {
            m_isRunning = false;
            Diagnostics::log().error("Audio keep-alive failed: " + *failure);
            return;
        }
    }
    if (!m_isRunning) {
        Diagnostics::log().notice("Audio keep-alive running");
    }
    m_isRunning = true;
}

std::optional<AudioBuffer> AudioKeepAlive::silentBuffer() {
    try {
        AudioBuffer buffer;
        buffer.format = format;
        buffer.frameLength = silentFrames;
        // One vector per channel, not interleaved: 2 channels of 44100 samples, all zero.
        buffer.channelData.assign(format.channels, std::vector<float>(silentFrames, 0.0f));
        return buffer;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace hovrin
