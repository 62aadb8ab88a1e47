#include "BluezMock.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace hovrin::test {

namespace {

const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString bluezMockInterface = QStringLiteral("org.bluez.Mock");
constexpr int startTimeoutMs = 15000;

} // namespace

bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

QString BluezMock::python() {
    // The first python3 on PATH may be a private interpreter without the system's
    // python3-dbusmock; take the first one that can import it.
    static const QString found = [] {
        const QStringList directories =
            QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString& directory : directories) {
            const QString candidate = QDir(directory).filePath(QStringLiteral("python3"));
            if (!QFileInfo(candidate).isExecutable()) {
                continue;
            }
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import dbus, dbusmock")});
            if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0) {
                return candidate;
            }
        }
        return QString();
    }();
    return found;
}

std::optional<QString> BluezMock::missingTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("dbus-daemon is not installed (package dbus)");
    }
    if (python().isEmpty()) {
        return QStringLiteral("no python3 on PATH can import dbusmock (package python3-dbusmock)");
    }
    return std::nullopt;
}

BluezMock::BluezMock() = default;

BluezMock::~BluezMock() {
    m_driver.reset();
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    stop(m_mock);
    stop(m_bus);
}

bool BluezMock::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return true;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return process.state() == QProcess::NotRunning;
}

bool BluezMock::startBus() {
    // The session configuration listens on a Unix socket only.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--print-address"),
                 QStringLiteral("--nofork")});
    QElapsedTimer clock;
    clock.start();
    while (!m_bus.canReadLine() && clock.elapsed() < startTimeoutMs &&
           m_bus.state() != QProcess::NotRunning) {
        m_bus.waitForReadyRead(200);
    }
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromLocal8Bit(m_bus.readAllStandardError());
        return false;
    }
    m_driver = std::make_unique<QDBusConnection>(connect(QStringLiteral("driver")));
    if (!m_driver->isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus at ") + m_address;
        return false;
    }
    return true;
}

bool BluezMock::startMock() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The template asks for the system bus; this one is it for the mock.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_mock.setProcessEnvironment(environment);
    // To a file: a pipe nobody reads would fill up and stall the mock's logging.
    m_mock.setProcessChannelMode(QProcess::MergedChannels);
    m_mock.setStandardOutputFile(m_directory.filePath(QStringLiteral("mock.log")));
    m_mock.start(python(), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                            QStringLiteral("--template"), QStringLiteral("bluez5")});
    const bool up = runUntil(
        [this] {
            return m_mock.state() == QProcess::NotRunning ||
                   m_driver->interface()->isServiceRegistered(QStringLiteral("org.bluez"));
        },
        startTimeoutMs);
    if (!up || m_mock.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("the bluez5 mock did not come up: ") + mockLog();
        return false;
    }
    return true;
}

void BluezMock::stopMock() {
    stop(m_mock);
}

QString BluezMock::mockLog() {
    QFile log(m_directory.filePath(QStringLiteral("mock.log")));
    if (!log.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLocal8Bit(log.readAll());
}

QDBusConnection BluezMock::connect(const QString& name) {
    const QString unique = QStringLiteral("hovrin-test-%1-%2").arg(name).arg(m_connections.size());
    m_connections << unique;
    return QDBusConnection::connectToBus(m_address, unique);
}

QDBusMessage BluezMock::call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
    message.setArguments(arguments);
    return m_driver->call(message, QDBus::Block, 10000);
}

QDBusMessage BluezMock::mustCall(const QString& path, const QString& interface,
                                 const QString& method, const QVariantList& arguments) {
    QDBusMessage reply = call(path, interface, method, arguments);
    EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage)
        << method.toStdString() << " on " << path.toStdString() << ": "
        << reply.errorName().toStdString() << " " << reply.errorMessage().toStdString();
    return reply;
}

QString BluezMock::addAdapter(const QString& name) {
    return mustCall(QStringLiteral("/"), bluezMockInterface, QStringLiteral("AddAdapter"),
                    {name, QStringLiteral("hovrin-test")})
        .arguments()
        .value(0)
        .toString();
}

QString BluezMock::addDevice(const QString& address, const QString& alias) {
    return mustCall(QStringLiteral("/"), bluezMockInterface, QStringLiteral("AddDevice"),
                    {QStringLiteral("hci0"), address, alias})
        .arguments()
        .value(0)
        .toString();
}

void BluezMock::pairDevice(const QString& address, quint32 classOfDevice) {
    mustCall(QStringLiteral("/"), bluezMockInterface, QStringLiteral("PairDevice"),
             {QStringLiteral("hci0"), address, static_cast<int>(classOfDevice)});
}

void BluezMock::connectDevice(const QString& address) {
    mustCall(QStringLiteral("/"), bluezMockInterface, QStringLiteral("ConnectDevice"),
             {QStringLiteral("hci0"), address});
}

void BluezMock::updateDevice(const QString& path, const QVariantMap& properties) {
    mustCall(path, mockInterface, QStringLiteral("UpdateProperties"),
             {QStringLiteral("org.bluez.Device1"), properties});
}

void BluezMock::addMethod(const QString& path, const QString& interface, const QString& name,
                          const QString& inSignature, const QString& outSignature,
                          const QString& code) {
    mustCall(path, mockInterface, QStringLiteral("AddMethod"),
             {interface, name, inSignature, outSignature, code});
}

QVariant BluezMock::property(const QString& path, const QString& interface, const QString& name) {
    const QDBusMessage reply = mustCall(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

std::vector<BluezMock::Call> BluezMock::calls(const QString& path) {
    std::vector<Call> result;
    const QDBusMessage reply = mustCall(path, mockInterface, QStringLiteral("GetCalls"));
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        quint64 timestamp = 0;
        Call call;
        argument.beginStructure();
        argument >> timestamp >> call.method >> call.arguments;
        argument.endStructure();
        result.push_back(std::move(call));
    }
    argument.endArray();
    return result;
}

std::vector<BluezMock::Call> BluezMock::calls(const QString& path, const QString& method) {
    std::vector<Call> result;
    for (auto& call : calls(path)) {
        if (call.method == method) {
            result.push_back(std::move(call));
        }
    }
    return result;
}

QString BluezMock::devicePath(const QString& address) {
    QString name = address.toUpper();
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return QStringLiteral("/org/bluez/hci0/dev_") + name;
}

} // namespace hovrin::test
