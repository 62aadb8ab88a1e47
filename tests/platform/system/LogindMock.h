#pragma once

#include "../../support/ChildProcess.h"
#include "../../support/RunUntil.h"
#include "../stem/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin::test {

// A private bus standing in for the system bus, with python-dbusmock's logind template on it
// when started. Everything is stopped when this goes.
class LogindMock {
public:
    struct Inhibitor {
        QString what, who, why, mode;
    };

    // Why the tools are missing, or nothing when they are all there.
    static std::optional<std::string> missingTools();

    LogindMock();
    ~LogindMock();
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;

    // False, with error(), when the bus does not come up in time.
    bool startBus();
    // Starts logind's stand-in and waits until it owns org.freedesktop.login1.
    bool startLogind();
    void stopLogind();
    const std::string& error() const { return m_error; }

    // A new connection to the bus, as the notifier would have to the system bus.
    QDBusConnection connect(const QString& name);

    // PrepareForSleep(start) sent by the stand-in, as logind sends it.
    void emitPrepareForSleep(bool start);
    // The same signal sent by some other client on the bus.
    void forgePrepareForSleep(bool start);
    // The locks the stand-in holds; nothing when it cannot be asked.
    std::optional<std::vector<Inhibitor>> inhibitors();

private:
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args);

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_logind;
    std::unique_ptr<QDBusConnection> m_driver;
    std::vector<QString> m_connections;
    std::string m_logFile;
    std::string m_error;
};

} // namespace hovrin::test
