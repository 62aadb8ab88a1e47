#include "app/Platform/linux/audio/PulseConnection.h"

#include "app/Platform/Diagnostics.h"
#include "core/NumberFormat.h"

#include <algorithm>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <stdexcept>
#include <sys/time.h>

namespace hovrin {

namespace {

pa_usec_t microseconds(double seconds) {
    return static_cast<pa_usec_t>(std::max(seconds, 0.0) * 1e6);
}

std::string seconds(double value) {
    return NumberFormat::general(value) + " s";
}

// A time event that wakes the waiters of a mainloop when it fires.
struct WaitDeadline {
    pa_threaded_mainloop* mainloop;
    bool passed = false;
};

void deadlinePassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* deadline = static_cast<WaitDeadline*>(userdata);
    deadline->passed = true;
    pa_threaded_mainloop_signal(deadline->mainloop, 0);
}

} // namespace

PulseConnection::Lock::Lock(PulseConnection& connection) : m_mainloop(connection.m_mainloop) {
    pa_threaded_mainloop_lock(m_mainloop);
}

PulseConnection::Lock::~Lock() {
    pa_threaded_mainloop_unlock(m_mainloop);
}

PulseConnection::PulseConnection(Options options)
    : m_options(std::move(options)), m_retryDelay(m_options.firstRetryDelay) {
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop) {
        throw std::runtime_error("cannot create the libpulse mainloop");
    }
    // Named before it starts: naming a running loop renames the calling thread instead.
    pa_threaded_mainloop_set_name(m_mainloop, "hovrin-pulse");
    if (pa_threaded_mainloop_start(m_mainloop) < 0) {
        pa_threaded_mainloop_free(m_mainloop);
        throw std::runtime_error("cannot start the libpulse mainloop thread");
    }
    Lock lock(*this);
    connect();
}

PulseConnection::~PulseConnection() {
    {
        Lock lock(*this);
        m_state = State::closed;
        auto* api = pa_threaded_mainloop_get_api(m_mainloop);
        if (m_retryTimer) {
            api->time_free(m_retryTimer);
            m_retryTimer = nullptr;
        }
        dropContext();
    }
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
}

void PulseConnection::connect() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, m_options.applicationName.c_str());
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_mainloop),
                                             m_options.applicationName.c_str(), properties);
    pa_proplist_free(properties);
    if (!m_context) {
        m_lastError = PA_ERR_INTERNAL;
        failed(pa_strerror(m_lastError));
        return;
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* self) { static_cast<PulseConnection*>(self)->stateChanged(); }, this);
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
            static_cast<PulseConnection*>(self)->subscriptionEvent(type, index);
        },
        this);
    m_state = State::connecting;
    // No autospawn: a sound server the user did not start is not ours to start.
    const char* server = m_options.server.empty() ? nullptr : m_options.server.c_str();
    if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_lastError = pa_context_errno(m_context);
        failed(pa_strerror(m_lastError));
    }
}

void PulseConnection::stateChanged() {
    if (!m_context) {
        return;
    }
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY: {
        m_state = State::ready;
        m_retryDelay = m_options.firstRetryDelay;
        if (auto* op =
                pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        const char* server = pa_context_get_server(m_context);
        const std::string where = server ? server : "the default server";
        if (m_everLost) {
            Diagnostics::log().notice("Reconnected to the sound server at " + where);
            const auto observers = m_observers;
            for (auto* observer : observers) {
                observer->reconnected();
            }
        } else {
            Diagnostics::log().info("Connected to the sound server at " + where);
        }
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        m_lastError = pa_context_errno(m_context);
        failed(pa_strerror(m_lastError));
        break;
    default:
        break;
    }
    signal();
}

void PulseConnection::failed(const std::string& reason) {
    if (m_state == State::waitingToRetry || m_state == State::closed) {
        return;
    }
    const bool wasUp = m_state == State::ready || !m_everLost;
    m_state = State::waitingToRetry;
    m_everLost = true;
    const double delay = m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, m_options.maximumRetryDelay);
    // One error line per outage; the retries that follow stay at debug level so a machine
    // without a sound server does not fill the log every 30 s.
    if (wasUp) {
        Diagnostics::log().error("Sound server unavailable (" + reason + "); retrying in " +
                                 seconds(delay));
    } else {
        Diagnostics::log().debug("Sound server still unavailable (" + reason + "); retrying in " +
                                 seconds(delay));
    }
    if (m_retryTimer) {
        pa_threaded_mainloop_get_api(m_mainloop)->time_free(m_retryTimer);
    }
    m_retryTimer = newTimer(
        delay,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            static_cast<PulseConnection*>(self)->retryDue();
        },
        this);
}

pa_time_event* PulseConnection::newTimer(double delay, pa_time_event_cb_t callback,
                                         void* userdata) {
    // On the monotonic clock where a context is at hand, so a step of the wall clock can neither
    // stretch a wait on the main thread nor delay a reconnection.
    if (m_context) {
        return pa_context_rttime_new(m_context, pa_rtclock_now() + microseconds(delay), callback,
                                     userdata);
    }
    auto* api = pa_threaded_mainloop_get_api(m_mainloop);
    struct timeval due;
    pa_timeval_add(pa_gettimeofday(&due), microseconds(delay));
    return api->time_new(api, &due, callback, userdata);
}

void PulseConnection::retryDue() {
    auto* api = pa_threaded_mainloop_get_api(m_mainloop);
    api->time_free(m_retryTimer);
    m_retryTimer = nullptr;
    if (m_state == State::closed) {
        return;
    }
    dropContext();
    connect();
}

void PulseConnection::dropContext() {
    if (!m_context) {
        return;
    }
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseConnection::subscriptionEvent(std::uint32_t type, std::uint32_t index) {
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK || kind != PA_SUBSCRIPTION_EVENT_REMOVE) {
        return;
    }
    const auto observers = m_observers;
    for (auto* observer : observers) {
        observer->sinkRemoved(index);
    }
}

pa_context* PulseConnection::readyContext(double timeout) {
    if (m_state == State::connecting) {
        waitFor([this] { return m_state != State::connecting; }, timeout);
    }
    return m_state == State::ready ? m_context : nullptr;
}

bool PulseConnection::waitFor(const std::function<bool()>& done, double timeout) {
    if (done()) {
        return true;
    }
    // Waiting on the mainloop thread would wait for ourselves.
    if (pa_threaded_mainloop_in_thread(m_mainloop)) {
        return false;
    }
    auto* api = pa_threaded_mainloop_get_api(m_mainloop);
    WaitDeadline deadline{m_mainloop};
    pa_time_event* timer = newTimer(timeout, deadlinePassed, &deadline);
    bool result = done();
    while (!result && !deadline.passed && timer) {
        pa_threaded_mainloop_wait(m_mainloop);
        result = done();
    }
    if (timer) {
        api->time_free(timer);
    }
    return result;
}

bool PulseConnection::complete(pa_operation* operation, const std::function<bool()>& done,
                               double timeout) {
    if (!operation) {
        return false;
    }
    waitFor([&] { return done() || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
            timeout);
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        pa_operation_cancel(operation);
        m_lastError = PA_ERR_TIMEOUT;
    }
    pa_operation_unref(operation);
    return done();
}

void PulseConnection::signal() {
    pa_threaded_mainloop_signal(m_mainloop, 0);
}

std::string PulseConnection::lastError() const {
    return pa_strerror(m_lastError ? m_lastError : PA_ERR_CONNECTIONREFUSED);
}

void PulseConnection::addObserver(Observer* observer) {
    m_observers.push_back(observer);
}

void PulseConnection::removeObserver(Observer* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

} // namespace hovrin
