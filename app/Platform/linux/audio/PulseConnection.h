#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;
struct pa_mainloop_api;
struct pa_time_event;
struct timeval;

namespace hovrin {

// One connection to the sound server (PulseAudio, or PipeWire's pulse server) on a libpulse
// threaded mainloop. It connects in the background and, when the server goes away or cannot be
// reached, logs it and tries again after 1 s, doubling up to 30 s; it never gives up.
//
// libpulse calls everything on the mainloop's own thread with the mainloop lock held. Other
// threads take the lock with `Lock` before they touch the context or anything the callbacks
// touch.
class PulseConnection {
public:
    struct Options {
        // Shown by the server as the client's name.
        std::string applicationName;
        // A server address such as "unix:/path/native"; empty for the usual lookup.
        std::string server;
        double firstRetryDelay = 1.0;
        double maximumRetryDelay = 30.0;
    };

    // Told about server events, on the mainloop thread with the lock held.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void sinkRemoved(std::uint32_t sinkIndex) = 0;
        // The connection is ready again after it was lost or could not be made.
        virtual void reconnected() = 0;
    };

    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_mainloop;
    };

    explicit PulseConnection(Options options);
    ~PulseConnection();

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // The rest is for holders of the lock.

    // The context once it is ready, waiting up to `timeout` seconds while a connection attempt
    // is under way; null when there is no connection (a retry is pending) or the wait ran out.
    // Not from the mainloop thread.
    pa_context* readyContext(double timeout);
    // Waits until `done()` or `timeout` seconds have passed; true when done. Not from the
    // mainloop thread.
    bool waitFor(const std::function<bool()>& done, double timeout);
    // Waits for an operation until `done()`, the operation ends or the timeout passes; an
    // operation still running then is cancelled, so its callback never runs afterwards. Takes
    // over the reference to `operation` (null is allowed and gives false).
    bool complete(pa_operation* operation, const std::function<bool()>& done, double timeout);
    // Wakes the waiters; callbacks call it after changing what a waiter looks at.
    void signal();
    // The server's description of the last failure.
    std::string lastError() const;

    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);

private:
    enum class State { connecting, ready, waitingToRetry, closed };

    void connect();
    // Disconnects the context and lets it go; its callbacks are cleared first, so none comes
    // for it any more. Streams still holding it keep their own reference.
    void dropContext();
    void failed(const std::string& reason);
    void retryDue();
    void stateChanged();
    void subscriptionEvent(std::uint32_t type, std::uint32_t index);
    pa_time_event* newTimer(double delay,
                            void (*callback)(struct pa_mainloop_api*, pa_time_event*,
                                             const struct timeval*, void*),
                            void* userdata);

    Options m_options;
    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    pa_time_event* m_retryTimer = nullptr;
    State m_state = State::connecting;
    double m_retryDelay = 0;
    bool m_everLost = false;
    int m_lastError = 0;
    std::vector<Observer*> m_observers;
};

} // namespace hovrin
