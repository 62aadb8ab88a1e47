#pragma once

#include "../stem/PrivateSessionBus.h"
#include "support/ChildProcess.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace hovrin::test {

// A private D-Bus daemon with python-dbusmock's bluez5 template on it, standing in for the
// system bus. Everything started here is killed when it goes.
class BluezMock {
public:
    // Why the tools are missing, or nothing when they are all there.
    static std::optional<QString> missingTools();

    BluezMock();
    ~BluezMock();
    BluezMock(const BluezMock&) = delete;
    BluezMock& operator=(const BluezMock&) = delete;

    // Starts the bus; false (with error()) when it does not come up in time.
    bool startBus();
    // Starts the mock on the bus and waits until it owns org.bluez.
    bool startMock();
    void stopMock();
    QString error() const { return m_error; }
    // What the mock printed, for failure messages.
    QString mockLog();

    // A fresh connection to the private bus, as the backend would have to the system bus.
    QDBusConnection connect(const QString& name);
    // The test's own connection, used to drive the mock.
    QDBusConnection& driver() { return *m_driver; }

    // Blocking call on the driver; the reply or the error.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // The same, but the test fails when the mock answers with an error.
    QDBusMessage mustCall(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {});

    // The template's own helpers.
    QString addAdapter(const QString& name);
    QString addDevice(const QString& address, const QString& alias);
    void pairDevice(const QString& address, quint32 classOfDevice);
    void connectDevice(const QString& address);
    void updateDevice(const QString& path, const QVariantMap& properties);
    // Replaces or adds a method whose body is Python run inside the mock.
    void addMethod(const QString& path, const QString& interface, const QString& name,
                   const QString& inSignature, const QString& outSignature, const QString& code);
    QVariant property(const QString& path, const QString& interface, const QString& name);

    struct Call {
        QString method;
        QVariantList arguments;
    };
    // The calls an object of the mock received, in order.
    std::vector<Call> calls(const QString& path);
    std::vector<Call> calls(const QString& path, const QString& method);

    static QString devicePath(const QString& address);

private:
    static const std::optional<std::string>& python();
    std::string logPath() const;

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_mock;
    QString m_address;
    QString m_error;
    ScratchDirectory m_directory{"hovrin-bluez"};
    std::unique_ptr<QDBusConnection> m_driver;
    QStringList m_connections;
};

} // namespace hovrin::test
