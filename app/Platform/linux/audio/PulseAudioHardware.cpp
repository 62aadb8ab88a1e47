#include "app/Platform/linux/audio/PulseAudioHardware.h"

#include <cstring>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <utility>

namespace hovrin {

namespace {

AudioDeviceRecord record(const pa_sink_info& sink) {
    AudioDeviceRecord result;
    result.id = sink.name ? sink.name : "";
    if (sink.description) {
        result.name = std::string(sink.description);
    }
    const char* bus = sink.proplist ? pa_proplist_gets(sink.proplist, PA_PROP_DEVICE_BUS) : nullptr;
    result.isBluetooth = bus && std::strcmp(bus, "bluetooth") == 0;
    return result;
}

// Filled by the sink-info callbacks while the caller waits.
struct SinkQuery {
    PulseConnection* connection;
    std::vector<AudioDeviceRecord> sinks;
    bool done = false;
    bool failed = false;
};

void sinkInfo(pa_context*, const pa_sink_info* sink, int last, void* userdata) {
    auto* query = static_cast<SinkQuery*>(userdata);
    if (last < 0) {
        query->failed = true;
    }
    if (last != 0) {
        query->done = true;
        query->connection->signal();
        return;
    }
    if (sink && sink->name) {
        query->sinks.push_back(record(*sink));
    }
}

// Runs the sink-info query `start` begins, waiting at most `timeout` seconds; the sinks, or
// nothing without a connection, after the time-out or on an error.
template <typename Start>
std::optional<std::vector<AudioDeviceRecord>> querySinks(PulseConnection& connection,
                                                         double timeout, Start start) {
    PulseConnection::Lock lock(connection);
    pa_context* context = connection.readyContext(timeout);
    if (!context) {
        return std::nullopt;
    }
    SinkQuery query{&connection, {}, false, false};
    const bool done = connection.complete(
        start(context, &query), [&] { return query.done; }, timeout);
    if (!done || query.failed) {
        return std::nullopt;
    }
    return std::move(query.sinks);
}

} // namespace

PulseAudioHardware::PulseAudioHardware(std::shared_ptr<PulseConnection> connection, double timeout)
    : m_connection(std::move(connection)), m_timeout(timeout) {}

std::optional<std::vector<AudioDeviceRecord>> PulseAudioHardware::outputDevices() {
    return querySinks(*m_connection, m_timeout, [](pa_context* context, SinkQuery* query) {
        return pa_context_get_sink_info_list(context, sinkInfo, query);
    });
}

std::optional<AudioDeviceRecord> PulseAudioHardware::device(const std::string& id) {
    // An unknown name ends the query with an error rather than an empty answer.
    auto sinks = querySinks(*m_connection, m_timeout, [&id](pa_context* context, SinkQuery* query) {
        return pa_context_get_sink_info_by_name(context, id.c_str(), sinkInfo, query);
    });
    if (!sinks || sinks->empty()) {
        return std::nullopt;
    }
    return std::move(sinks->front());
}

std::optional<std::string> PulseAudioHardware::defaultOutputId() {
    PulseConnection::Lock lock(*m_connection);
    pa_context* context = m_connection->readyContext(m_timeout);
    if (!context) {
        return std::nullopt;
    }
    struct Query {
        PulseConnection* connection;
        std::optional<std::string> sink;
        bool done = false;
    } query{m_connection.get(), std::nullopt, false};
    const bool done = m_connection->complete(
        pa_context_get_server_info(
            context,
            [](pa_context*, const pa_server_info* info, void* userdata) {
                auto* q = static_cast<Query*>(userdata);
                if (info && info->default_sink_name && *info->default_sink_name) {
                    q->sink = std::string(info->default_sink_name);
                }
                q->done = true;
                q->connection->signal();
            },
            &query),
        [&] { return query.done; }, m_timeout);
    if (!done) {
        return std::nullopt;
    }
    return query.sink;
}

bool PulseAudioHardware::setDefaultOutputId(const std::string& id) {
    PulseConnection::Lock lock(*m_connection);
    pa_context* context = m_connection->readyContext(m_timeout);
    if (!context) {
        return false;
    }
    struct Query {
        PulseConnection* connection;
        bool accepted = false;
        bool done = false;
    } query{m_connection.get(), false, false};
    const bool done = m_connection->complete(
        pa_context_set_default_sink(
            context, id.c_str(),
            [](pa_context*, int success, void* userdata) {
                auto* q = static_cast<Query*>(userdata);
                q->accepted = success != 0;
                q->done = true;
                q->connection->signal();
            },
            &query),
        [&] { return query.done; }, m_timeout);
    return done && query.accepted;
}

} // namespace hovrin
