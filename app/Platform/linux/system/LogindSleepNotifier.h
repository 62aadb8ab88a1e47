#pragma once

#include "app/Platform/SleepNotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QDBusPendingCallWatcher;

namespace hovrin {

class MainLoop;

// Sleep notices from systemd-logind: its PrepareForSleep(true) before the machine sleeps and
// PrepareForSleep(false) after it woke. While awake it holds a delay lock, so logind waits
// (at most its InhibitDelayMaxSec) until the will-sleep handler has run; the lock is given
// back right after that and taken again on waking. Without a system bus or logind it logs
// once and sends no notices; when logind appears later it starts working. Main thread only.
class LogindSleepNotifier : public QObject, public SleepNotifier {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.login1");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

    // `bus` is the system bus in production; tests pass a private one. Without `delaySleep`
    // the notices still come, but the machine does not wait for the will-sleep handler.
    explicit LogindSleepNotifier(MainLoop& loop, QDBusConnection bus = QDBusConnection::systemBus(),
                                 bool delaySleep = true, QObject* parent = nullptr);
    ~LogindSleepNotifier() override;

    void setWillSleepHandler(Handler handler) override;
    void setDidWakeHandler(Handler handler) override;

    // A delay lock is held now.
    bool holdsDelayLock() const { return m_lockFd >= 0; }

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onLogindAppeared();
    void onLogindVanished();

private:
    struct Handlers {
        Handler willSleep;
        Handler didWake;
    };

    void takeDelayLock();
    void lockAnswered(quint64 request, QDBusPendingCallWatcher& call);
    void closeLock();
    void checkLogindPresent();
    // Each kind of trouble is logged once for the life of the notifier.
    void reportUnavailable(const std::string& why);
    void reportLockFailure(const std::string& why);

    MainLoop& m_loop;
    QDBusConnection m_bus;
    bool m_delaySleep;
    // Shared with the posted notices, which do nothing once the notifier is gone.
    std::shared_ptr<Handlers> m_handlers;
    int m_lockFd = -1;
    bool m_lockPending = false;
    // Numbers the lock requests; an answer to any but the latest is stale.
    quint64 m_lockRequest = 0;
    // Between PrepareForSleep(true) and (false): no lock is taken or kept.
    bool m_sleeping = false;
    bool m_reportedUnavailable = false;
    bool m_reportedLockFailure = false;
};

} // namespace hovrin
