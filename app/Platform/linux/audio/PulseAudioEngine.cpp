/*
 * Loops one audio buffer through a PulseAudio playback stream and posts a notice to the main loop
 * when that stream is lost or the connection returns. start() interleaves the buffer, connects a
 * stream and waits for it to settle, while writable() keeps refilling it from the samples. A move,
 * a removed sink or a failure while running ends in routeChanged(), which drops the stream, and
 * nothing plays again until the next start(). Dropped streams are first parked by retire() and
 * unreferenced later by releaseRetired().
 */
#include "app/Platform/linux/audio/PulseAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <utility>

namespace hovrin {

namespace {

bool finished(pa_stream_state_t state) {
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

} // namespace

PulseAudioEngine::PulseAudioEngine(MainLoop& loop, std::shared_ptr<PulseConnection> connection,
                                   std::string streamName, double timeout)
    : m_loop(loop), m_connection(std::move(connection)), m_streamName(std::move(streamName)),
      m_timeout(timeout) {
    PulseConnection::Lock lock(*m_connection);
    m_connection->addObserver(this);
}

PulseAudioEngine::~PulseAudioEngine() {
    // Notices already posted share this slot rather than the engine, so emptying it turns them
    // into no-ops once the engine is gone.
    m_handler->handler = {};
    PulseConnection::Lock lock(*m_connection);
    m_connection->removeObserver(this);
    if (m_stream) {
        retire(m_stream);
        m_stream = nullptr;
    }
    releaseRetired();
}

std::optional<std::string> PulseAudioEngine::start(const AudioBuffer& buffer) {
    PulseConnection::Lock lock(*m_connection);
    releaseRetired();
    // With a stream in place this counts as success, and the new buffer is ignored.
    if (m_stream) {
        return std::nullopt;
    }
    pa_sample_spec sampleFormat;
    sampleFormat.format = PA_SAMPLE_FLOAT32NE;
    sampleFormat.rate = static_cast<std::uint32_t>(std::lround(buffer.format.sampleRate));
    sampleFormat.channels = static_cast<std::uint8_t>(buffer.format.channels);
    pa_channel_map map;
    // The unnarrowed channel count is compared because the cast above keeps only 8 bits: 258
    // channels would pass as 2. Together the checks also guarantee that m_samples is not empty.
    if (buffer.format.channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&sampleFormat) ||
        !pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT) ||
        buffer.frameLength == 0 || buffer.channelData.size() != buffer.format.channels) {
        return std::string(pa_strerror(PA_ERR_INVALID));
    }

    // Planar channels become interleaved frames: in stereo, frame 3 of channel 1 lands at index 3
    // * 2 + 1 = 7. A channel shorter than frameLength keeps zeros at its end.
    m_samples.assign(static_cast<std::size_t>(buffer.frameLength) * sampleFormat.channels, 0.0f);
    for (std::size_t c = 0; c < sampleFormat.channels; ++c) {
        const auto& channel = buffer.channelData[c];
        const std::size_t frames = std::min<std::size_t>(channel.size(), buffer.frameLength);
        for (std::size_t f = 0; f < frames; ++f) {
            m_samples[f * sampleFormat.channels + c] = channel[f];
        }
    }
    m_position = 0;

    pa_context* context = m_connection->readyContext(m_timeout);
    if (!context) {
        return m_connection->lastError();
    }
    pa_stream* stream = pa_stream_new(context, m_streamName.c_str(), &sampleFormat, &map);
    if (!stream) {
        return std::string(pa_strerror(pa_context_errno(context)));
    }
    pa_stream_set_state_callback(
        stream,
        [](pa_stream* s, void* self) {
            static_cast<PulseAudioEngine*>(self)->streamStateChanged(s);
        },
        this);
    pa_stream_set_write_callback(
        stream,
        [](pa_stream* s, std::size_t bytes, void* self) {
            static_cast<PulseAudioEngine*>(self)->writable(s, bytes);
        },
        this);
    pa_stream_set_moved_callback(
        stream,
        [](pa_stream* s, void* self) {
            auto* engine = static_cast<PulseAudioEngine*>(self);
            if (s == engine->m_stream) {
                engine->routeChanged();
            }
        },
        this);

    // Silence needs no low latency: a second of buffer with quarter-second refills keeps the
    // server's and our wake-ups rare.
    const auto bytesPerSecond = static_cast<std::uint32_t>(pa_bytes_per_second(&sampleFormat));
    // At 48,000 Hz in stereo floats, tlength is 384,000 bytes and minreq 96,000. Fields set to -1
    // are left to the server.
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytesPerSecond;
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = bytesPerSecond / 4;
    attributes.fragsize = static_cast<std::uint32_t>(-1);

    // No device: the server puts the stream on the default sink and moves it when that changes.
    if (pa_stream_connect_playback(stream, nullptr, &attributes, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr) < 0) {
        // The error text is taken before retire(), whose disconnect call can overwrite the
        // context's error.
        const std::string failure = pa_strerror(pa_context_errno(context));
        retire(stream);
        return failure;
    }
    // Published before the wait so that routeChanged() can drop it meanwhile. The wait compares
    // the pointers first, so it does not query the state of a stream that is no longer ours.
    m_stream = stream;
    const bool settled = m_connection->waitFor(
        [&] { return m_stream != stream || pa_stream_get_state(stream) != PA_STREAM_CREATING; },
        m_timeout);
    if (m_stream != stream) {
        // Dropped while we waited (the connection went away).
        return m_connection->lastError();
    }
    if (!settled || pa_stream_get_state(stream) != PA_STREAM_READY) {
        const std::string failure =
            settled ? pa_strerror(pa_context_errno(context)) : pa_strerror(PA_ERR_TIMEOUT);
        retire(stream);
        m_stream = nullptr;
        return failure;
    }
    // Until this is set, streamStateChanged() only signals, so a failure while connecting is
    // returned by start() and not posted as a notice.
    m_running = true;
    return std::nullopt;
}

void PulseAudioEngine::stop() {
    PulseConnection::Lock lock(*m_connection);
    if (m_stream) {
        retire(m_stream);
        m_stream = nullptr;
    }
    m_running = false;
    releaseRetired();
}

void PulseAudioEngine::setConfigurationChangeHandler(ConfigurationChangeHandler handler) {
    m_handler->handler = std::move(handler);
}

void PulseAudioEngine::sinkRemoved(std::uint32_t sinkIndex) {
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY &&
        pa_stream_get_device_index(m_stream) == sinkIndex) {
        routeChanged();
    }
}

void PulseAudioEngine::reconnected() {
    postNotice();
}

// The signal lets a start() still waiting see that its stream was replaced, instead of sitting out
// its timeout.
void PulseAudioEngine::routeChanged() {
    if (m_stream) {
        retire(m_stream);
        m_stream = nullptr;
    }
    m_running = false;
    m_connection->signal();
    postNotice();
}

void PulseAudioEngine::postNotice() {
    // The handler is looked up when the notice runs on the main thread, so a handler cleared
    // in the meantime is never called.
    m_loop.post([slot = m_handler] {
        if (slot->handler) {
            // Calling a copy lets the handler replace or clear itself while it runs.
            auto handler = slot->handler;
            handler();
        }
    });
}

// Callbacks are cleared first so that the disconnect cannot re-enter the engine. The reference is
// kept because this can run inside one of the stream's own callbacks; start(), stop() or the
// destructor drops it later.
void PulseAudioEngine::retire(pa_stream* stream) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_moved_callback(stream, nullptr, nullptr);
    if (!finished(pa_stream_get_state(stream))) {
        pa_stream_disconnect(stream);
    }
    m_retired.push_back(stream);
}

void PulseAudioEngine::releaseRetired() {
    for (auto* stream : m_retired) {
        pa_stream_unref(stream);
    }
    m_retired.clear();
}

void PulseAudioEngine::streamStateChanged(pa_stream* stream) {
    if (stream == m_stream && finished(pa_stream_get_state(stream)) && m_running) {
        routeChanged();
        return;
    }
    // start() is waiting for the stream to settle.
    m_connection->signal();
}

void PulseAudioEngine::writable(pa_stream* stream, std::size_t bytes) {
    if (m_samples.empty()) {
        return;
    }
    const std::size_t frameBytes = pa_frame_size(pa_stream_get_sample_spec(stream));
    while (bytes >= frameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        // The server may grant less than was asked for, hence the outer loop.
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) {
            return;
        }
        // Only whole frames are written: with 8-byte frames, 1,021 bytes become 1,016. If nothing
        // is left, the begun write has to be cancelled.
        size -= size % frameBytes;
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        auto* out = static_cast<float*>(data);
        std::size_t remaining = size / sizeof(float);
        while (remaining > 0) {
            // Copies up to the end of the samples, then wraps: with 10 samples, position 8 and 6
            // to write, it copies 2, then 4, and stops at position 4.
            const std::size_t chunk = std::min(remaining, m_samples.size() - m_position);
            std::memcpy(out, m_samples.data() + m_position, chunk * sizeof(float));
            out += chunk;
            remaining -= chunk;
            m_position = (m_position + chunk) % m_samples.size();
        }
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return;
        }
        bytes -= std::min(bytes, size);
    }
}

} // namespace hovrin
