#include "app/Platform/linux/system/LogindSleepNotifier.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/MainLoop.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace hovrin {

namespace {

// logind answers Inhibit at once; the bound only keeps a hung bus from leaving the request
// pending for Qt's default 25 s.
constexpr int callTimeoutMs = 5000;

// A lock handed to a posted will-sleep notice: closed after the handler, or when the notice
// is dropped unrun, whichever comes first.
struct HeldLock {
    explicit HeldLock(int descriptor) : fd(descriptor) {}
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int fd;
};

bool meansAbsent(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

std::string describe(const QDBusError& error) {
    return (error.name() + QStringLiteral(": ") + error.message()).toStdString();
}

} // namespace

LogindSleepNotifier::LogindSleepNotifier(MainLoop& loop, QDBusConnection bus, bool delaySleep,
                                         QObject* parent)
    : QObject(parent), m_loop(loop), m_bus(std::move(bus)), m_delaySleep(delaySleep),
      m_handlers(std::make_shared<Handlers>()) {
    if (!m_bus.isConnected()) {
        reportUnavailable("the system bus is not reachable (" + describe(m_bus.lastError()) + ")");
        return;
    }
    if (!m_bus.connect(serviceName, objectPath, managerInterface, QStringLiteral("PrepareForSleep"),
                       this, SLOT(onPrepareForSleep(bool)))) {
        reportUnavailable("cannot listen to logind (" + describe(m_bus.lastError()) + ")");
        return;
    }
    // logind restarts (upgrades) drop every lock; a new one is taken when it is back.
    auto* watcher = new QDBusServiceWatcher(serviceName, m_bus,
                                            QDBusServiceWatcher::WatchForRegistration |
                                                QDBusServiceWatcher::WatchForUnregistration,
                                            this);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
                     &LogindSleepNotifier::onLogindAppeared);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                     &LogindSleepNotifier::onLogindVanished);
    if (m_delaySleep &&
        !(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        reportLockFailure("the bus cannot pass file descriptors, so sleep will not wait");
        m_delaySleep = false;
    }
    if (m_delaySleep) {
        takeDelayLock();
    } else {
        checkLogindPresent();
    }
}

LogindSleepNotifier::~LogindSleepNotifier() {
    closeLock();
}

void LogindSleepNotifier::setWillSleepHandler(Handler handler) {
    m_handlers->willSleep = std::move(handler);
}

void LogindSleepNotifier::setDidWakeHandler(Handler handler) {
    m_handlers->didWake = std::move(handler);
}

void LogindSleepNotifier::onPrepareForSleep(bool start) {
    if (start) {
        m_sleeping = true;
        // The lock goes with the notice: logind lets the machine sleep once it is closed,
        // which is after the handler has run.
        auto lock = std::make_shared<HeldLock>(std::exchange(m_lockFd, -1));
        m_loop.post([weak = std::weak_ptr<Handlers>(m_handlers), lock] {
            if (const auto handlers = weak.lock(); handlers && handlers->willSleep) {
                // A copy: the handler may replace itself.
                const Handler handler = handlers->willSleep;
                handler();
            }
            lock->release();
        });
        return;
    }
    m_sleeping = false;
    m_loop.post([weak = std::weak_ptr<Handlers>(m_handlers)] {
        if (const auto handlers = weak.lock(); handlers && handlers->didWake) {
            const Handler handler = handlers->didWake;
            handler();
        }
    });
    takeDelayLock();
}

void LogindSleepNotifier::onLogindAppeared() {
    if (m_delaySleep) {
        takeDelayLock();
    }
}

void LogindSleepNotifier::onLogindVanished() {
    // Its locks died with it, and a sleep it announced will not be followed by a wake.
    closeLock();
    m_lockPending = false;
    ++m_lockRequest;
    m_sleeping = false;
}

void LogindSleepNotifier::takeDelayLock() {
    if (!m_delaySleep || m_lockFd >= 0 || m_lockPending || m_sleeping) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, managerInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Hovrin")
         << QStringLiteral("Release the mouse button before sleep") << QStringLiteral("delay");
    m_lockPending = true;
    const quint64 request = ++m_lockRequest;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this, request](QDBusPendingCallWatcher* answered) {
                         // The reply holds its own copy of the descriptor until this goes.
                         answered->deleteLater();
                         lockAnswered(request, *answered);
                     });
}

void LogindSleepNotifier::lockAnswered(quint64 request, QDBusPendingCallWatcher& call) {
    if (request != m_lockRequest) {
        return;
    }
    m_lockPending = false;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = call;
    if (reply.isError()) {
        if (meansAbsent(reply.error())) {
            reportUnavailable("logind is not running (" + describe(reply.error()) + ")");
        } else {
            reportLockFailure("cannot delay sleep (" + describe(reply.error()) + ")");
        }
        return;
    }
    const QDBusUnixFileDescriptor descriptor = reply.value();
    if (!descriptor.isValid()) {
        reportLockFailure("logind sent no lock, so sleep will not wait");
        return;
    }
    // Came too late for the sleep under way; not keeping it lets that sleep proceed.
    if (m_sleeping) {
        return;
    }
    // Our own copy, closed on exec so that no program we start keeps the machine awake.
    m_lockFd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

void LogindSleepNotifier::closeLock() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void LogindSleepNotifier::checkLogindPresent() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << serviceName;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<bool> reply = *answered;
                         if (!reply.isError() && !reply.value()) {
                             reportUnavailable("logind is not running");
                         }
                     });
}

void LogindSleepNotifier::reportUnavailable(const std::string& why) {
    if (std::exchange(m_reportedUnavailable, true)) {
        return;
    }
    Diagnostics::log().notice("No sleep notices: " + why);
}

void LogindSleepNotifier::reportLockFailure(const std::string& why) {
    if (std::exchange(m_reportedLockFailure, true)) {
        return;
    }
    Diagnostics::log().notice("Sleep notices without delay: " + why);
}

} // namespace hovrin
