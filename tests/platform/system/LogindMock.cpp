#include "LogindMock.h"

#include "SystemPython.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace hovrin::test {

namespace {

const QString logindName = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
constexpr int startTimeoutMs = 15000;

// The search runs once per process, and an empty result is kept too. startLogind() dereferences
// it, so missingTools() must have returned nothing before that.
const std::optional<std::string>& dbusmockPython() {
    static const std::optional<std::string> found = pythonWith({"dbus", "dbusmock"});
    return found;
}

} // namespace

std::optional<std::string> LogindMock::missingTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return "dbus-daemon is not installed (package dbus)";
    }
    if (!dbusmockPython()) {
        return "no python3 on PATH can import dbusmock (package python3-dbusmock)";
    }
    return std::nullopt;
}

LogindMock::LogindMock() = default;

LogindMock::~LogindMock() {
    m_driver.reset();
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    m_logind.reset();
    m_bus.reset();
    if (!m_logFile.empty()) {
        ::unlink(m_logFile.c_str());
    }
}

bool LogindMock::startBus() {
    m_bus = PrivateSessionBus::start(m_error);
    if (!m_bus) {
        return false;
    }
    m_driver = std::make_unique<QDBusConnection>(connect(QStringLiteral("driver")));
    if (!m_driver->isConnected()) {
        m_error = "cannot connect to the private bus at " + m_bus->address();
        return false;
    }
    return true;
}

bool LogindMock::startLogind() {
    if (m_logFile.empty()) {
        std::string pattern = ::testing::TempDir() + "hovrin-logind-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            m_logFile = pattern;
        }
    }
    // The template asks for the system bus; this bus is it.
    m_logind = ChildProcess::start(
        {*dbusmockPython(), "-m", "dbusmock", "--template", "logind", "-l", m_logFile},
        {{"DBUS_SYSTEM_BUS_ADDRESS", m_bus->address()},
         {"DBUS_SESSION_BUS_ADDRESS", m_bus->address()}},
        m_error);
    if (!m_logind) {
        return false;
    }
    // A running process is not yet a usable service, so this waits for the name to be owned. A
    // failed query yields false and counts as not yet registered.
    const bool up =
        runUntil([this] { return m_driver->interface()->isServiceRegistered(logindName).value(); },
                 startTimeoutMs);
    if (!up) {
        std::ifstream log(m_logFile);
        std::ostringstream text;
        text << log.rdbuf();
        m_error = "the logind mock did not come up: " + text.str();
    }
    return up;
}

void LogindMock::stopLogind() {
    m_logind.reset();
    // The bus gives up the name only after it notices the lost connection. Without this wait, a
    // following startLogind() could see the old owner and return too early.
    runUntil([this] { return !m_driver->interface()->isServiceRegistered(logindName).value(); },
             startTimeoutMs);
}

QDBusConnection LogindMock::connect(const QString& name) {
    // connectToBus() returns the existing connection when a name is reused. The running count
    // keeps names apart: the driver takes 0, so connecting twice as "a" gives "a-1" and "a-2".
    const QString unique =
        QStringLiteral("hovrin-logind-test-%1-%2").arg(name).arg(m_connections.size());
    m_connections.push_back(unique);
    return QDBusConnection::connectToBus(QString::fromStdString(m_bus->address()), unique);
}

QDBusMessage LogindMock::call(const QString& interface, const QString& method,
                              const QVariantList& args) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(logindName, logindPath, interface, method);
    message.setArguments(args);
    // Blocks for up to 10 s. A timeout comes back as an error message, so callers check the
    // reply's type.
    return m_driver->call(message, QDBus::Block, 10000);
}

void LogindMock::emitPrepareForSleep(bool start) {
    const QDBusMessage reply =
        call(mockInterface, QStringLiteral("EmitSignal"),
             {managerInterface, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
              QVariantList{QVariant::fromValue(QDBusVariant(start))}});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_error = (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
    }
}

void LogindMock::forgePrepareForSleep(bool start) {
    QDBusMessage signal =
        QDBusMessage::createSignal(logindPath, managerInterface, QStringLiteral("PrepareForSleep"));
    signal << start;
    // Path, interface and member match the real signal; only the sender differs, being the
    // driver's own bus name.
    m_driver->send(signal);
}

std::optional<std::vector<LogindMock::Inhibitor>> LogindMock::inhibitors() {
    const QDBusMessage reply = call(managerInterface, QStringLiteral("ListInhibitors"), {});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    std::vector<Inhibitor> result;
    // The const matters: on a non-const QDBusArgument, beginStructure() picks the overload for
    // writing.
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Inhibitor inhibitor;
        uint uid = 0;
        uint pid = 0;
        list.beginStructure();
        // Fields must be read in wire order. uid and pid are read to get through the structure and
        // then dropped.
        list >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
        list.endStructure();
        result.push_back(inhibitor);
    }
    list.endArray();
    return result;
}

} // namespace hovrin::test
