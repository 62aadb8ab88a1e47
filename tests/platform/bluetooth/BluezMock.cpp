/*
 * Runs python-dbusmock's bluez5 template on a private bus and drives it from C++. startBus() has
 * to succeed first, since it provides the address and the driver connection; startMock() then
 * spawns the mock process and waits until org.bluez is on the bus. The methods that change or
 * query the mock go through mustCall(), which blocks on the driver connection and turns a D-Bus
 * error into a test failure. A failed start returns false and leaves its reason in m_error.
 */
#include "BluezMock.h"

#include "support/ToolCheck.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <gtest/gtest.h>

namespace hovrin::test {

namespace {

// For requests that dbusmock offers on a mocked object itself, such as AddMethod and GetCalls. The
// template's own helpers, such as AddDevice, are called at the root path on bluezMockInterface.
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString bluezMockInterface = QStringLiteral("org.bluez.Mock");
constexpr int startTimeoutMs = 15000;

} // namespace

const std::optional<std::string>& BluezMock::python() {
    // Static, so the search for an interpreter runs once per process and the returned reference
    // stays valid.
    static const std::optional<std::string> found = pythonWith({"dbus", "dbusmock"});
    return found;
}

std::optional<QString> BluezMock::missingTools() {
    if (!onPath("dbus-daemon")) {
        return QStringLiteral("dbus-daemon is not installed (package dbus)");
    }
    if (!python()) {
        return QStringLiteral("no python3 on PATH can import dbusmock (package python3-dbusmock)");
    }
    return std::nullopt;
}

BluezMock::BluezMock() = default;

BluezMock::~BluezMock() {
    // Qt keeps a named connection open until it is disconnected by name, so dropping the handle is
    // not enough. The list also covers connections handed out to tests. They are closed while the
    // bus still runs; then the mock goes, and the bus last.
    m_driver.reset();
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    m_mock.reset();
    m_bus.reset();
}

std::string BluezMock::logPath() const {
    return (m_directory.path() / "mock.log").string();
}

bool BluezMock::startBus() {
    std::string error;
    m_bus = PrivateSessionBus::start(error);
    if (!m_bus) {
        m_error = QString::fromStdString(error);
        return false;
    }
    // Has to be set before connect(), which reads it.
    m_address = QString::fromStdString(m_bus->address());
    m_driver = std::make_unique<QDBusConnection>(connect(QStringLiteral("driver")));
    if (!m_driver->isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus at ") + m_address;
        return false;
    }
    return true;
}

bool BluezMock::startMock() {
    ChildProcess::Options options;
    // The template asks for the system bus; this one is it for the mock.
    options.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", m_bus->address()},
                           {"DBUS_SESSION_BUS_ADDRESS", m_bus->address()}};
    // To a file: a pipe nobody reads would fill up and stall the mock's logging.
    options.output = ChildProcess::Stream::file(logPath());
    options.error = ChildProcess::Stream::output();
    std::string error;
    m_mock = ChildProcess::spawn(
        {python().value_or("python3"), "-m", "dbusmock", "--template", "bluez5"}, options, error);
    if (!m_mock) {
        m_error = QString::fromStdString(error);
        return false;
    }
    const bool up = runUntil(
        [this] {
            // Also stops when the process has died, so a broken start does not cost the full 15
            // seconds. For that reason running() is checked again after the wait.
            return !m_mock->running() ||
                   m_driver->interface()->isServiceRegistered(QStringLiteral("org.bluez"));
        },
        startTimeoutMs);
    if (!up || !m_mock->running()) {
        m_error = QStringLiteral("the bluez5 mock did not come up: ") + mockLog();
        return false;
    }
    return true;
}

void BluezMock::stopMock() {
    // The bus and the driver connection stay, so startMock() can be called again.
    m_mock.reset();
}

QString BluezMock::mockLog() {
    QFile log(QString::fromStdString(logPath()));
    if (!log.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLocal8Bit(log.readAll());
}

QDBusConnection BluezMock::connect(const QString& name) {
    // Qt hands back the existing connection when a name is reused, so the running count keeps
    // names apart: "driver" becomes hovrin-test-driver-0 and a following "backend"
    // hovrin-test-backend-1.
    const QString unique = QStringLiteral("hovrin-test-%1-%2").arg(name).arg(m_connections.size());
    m_connections << unique;
    return QDBusConnection::connectToBus(m_address, unique);
}

QDBusMessage BluezMock::call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
    message.setArguments(arguments);
    // Blocks without running our event loop, so a method that calls back into this process cannot
    // be answered meanwhile. Gives up after 10 seconds with an error reply.
    return m_driver->call(message, QDBus::Block, 10000);
}

QDBusMessage BluezMock::mustCall(const QString& path, const QString& interface,
                                 const QString& method, const QVariantList& arguments) {
    QDBusMessage reply = call(path, interface, method, arguments);
    // EXPECT, because ASSERT can be used only in functions that return void. The caller still gets
    // the error reply.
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
    // The cast makes the class travel as a signed 32-bit D-Bus value.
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
    // The code is a Python body that runs inside the mock; it finds its arguments in args and
    // returns what it assigns to ret.
    mustCall(path, mockInterface, QStringLiteral("AddMethod"),
             {interface, name, inSignature, outSignature, code});
}

QVariant BluezMock::property(const QString& path, const QString& interface, const QString& name) {
    const QDBusMessage reply = mustCall(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
    // Get wraps its result in a D-Bus variant, which is unwrapped here.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

std::vector<BluezMock::Call> BluezMock::calls(const QString& path) {
    std::vector<Call> result;
    const QDBusMessage reply = mustCall(path, mockInterface, QStringLiteral("GetCalls"));
    // Has to be const: on a non-const QDBusArgument, beginStructure() and endStructure() write
    // instead of read.
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        quint64 timestamp = 0;
        Call call;
        argument.beginStructure();
        // Fields must be read in the order they were sent. The timestamp is not kept, but has to
        // be read to get to the method name.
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
    // Object paths allow no colons, so 00:11:22:33:44:01 becomes
    // /org/bluez/hci0/dev_00_11_22_33_44_01.
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return QStringLiteral("/org/bluez/hci0/dev_") + name;
}

} // namespace hovrin::test
