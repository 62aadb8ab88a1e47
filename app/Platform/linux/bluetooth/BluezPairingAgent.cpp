/*
 * Answers BlueZ's pairing questions over D-Bus, with at most one question held open while the
 * application decides. handleMessage() takes calls from the bus and moves them to the agent's own
 * thread, where process() refuses them or stores the message in m_waiting and calls m_ask. The
 * D-Bus reply goes out later, from answer() or disarm(). The object has to be exported to receive
 * calls and armed before it passes on any question.
 */
#include "app/Platform/linux/bluetooth/BluezPairingAgent.h"

#include <QDBusObjectPath>
#include <QMetaObject>
#include <QThread>
#include <utility>

namespace hovrin {

namespace {

const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

} // namespace

BluezPairingAgent::BluezPairingAgent(QDBusConnection bus, QString path, Ask ask)
    : m_bus(std::move(bus)), m_path(std::move(path)), m_ask(std::move(ask)) {}

BluezPairingAgent::~BluezPairingAgent() {
    disarm();
    // Unregisters only what this object exported. If exportObject() failed because the path was
    // taken, the object there belongs to someone else.
    if (m_exported) {
        m_bus.unregisterObject(m_path);
    }
}

bool BluezPairingAgent::exportObject() {
    m_exported = m_bus.registerVirtualObject(m_path, this);
    return m_exported;
}

// The sender is compared with message.service(), which for a received call is the caller's unique
// bus name, such as :1.5. Passing org.bluez would therefore match nothing. An empty path or sender
// leaves the agent disarmed.
void BluezPairingAgent::arm(const QString& devicePath, const QString& sender) {
    m_device = devicePath;
    m_sender = sender;
    m_armed = !devicePath.isEmpty() && !sender.isEmpty();
}

void BluezPairingAgent::disarm() {
    m_armed = false;
    if (m_waiting) {
        // The request is copied out and cleared before the reply is sent, so it cannot be answered
        // twice.
        const QDBusMessage waiting = *m_waiting;
        m_waiting.reset();
        reject(waiting, QStringLiteral("The pairing has ended"));
    }
}

// Does nothing when no request is waiting, which covers a second answer and one that comes after
// Cancel.
void BluezPairingAgent::answer(bool accept) {
    if (!m_waiting) {
        return;
    }
    const QDBusMessage waiting = *m_waiting;
    m_waiting.reset();
    // arm() with an empty path disarms without clearing m_waiting, so even a yes is refused in
    // that state.
    if (accept && m_armed) {
        reply(waiting);
    } else {
        reject(waiting, QStringLiteral("Declined"));
    }
}

// Describes the whole interface, including the PIN and passkey methods that process() refuses. In
// the signatures o is an object path, s a string, u a 32-bit and q a 16-bit unsigned number.
QString BluezPairingAgent::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.bluez.Agent1\">"
        "<method name=\"Release\"/>"
        "<method name=\"RequestPinCode\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"out\" type=\"s\"/></method>"
        "<method name=\"DisplayPinCode\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"in\" type=\"s\"/></method>"
        "<method name=\"RequestPasskey\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"out\" type=\"u\"/></method>"
        "<method name=\"DisplayPasskey\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"q\"/></method>"
        "<method name=\"RequestConfirmation\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"in\" type=\"u\"/></method>"
        "<method name=\"RequestAuthorization\"><arg direction=\"in\" type=\"o\"/></method>"
        "<method name=\"AuthorizeService\"><arg direction=\"in\" type=\"o\"/>"
        "<arg direction=\"in\" type=\"s\"/></method>"
        "<method name=\"Cancel\"/>"
        "</interface>");
}

// Returning true tells Qt that this object sends the reply itself, possibly much later. False
// leaves the message to Qt.
bool BluezPairingAgent::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    if (message.interface() == introspectableInterface) {
        // Qt writes the introspection data from introspect().
        return false;
    }
    if (QThread::currentThread() == thread()) {
        process(message);
    } else {
        // The decision reads state that only the agent's own thread touches.
        QMetaObject::invokeMethod(
            this, [this, message] { process(message); }, Qt::QueuedConnection);
    }
    return true;
}

void BluezPairingAgent::process(const QDBusMessage& message) {
    const QString member = message.member();
    // D-Bus lets a caller leave the interface out, so an empty one is accepted and the member name
    // alone decides.
    if (!message.interface().isEmpty() && message.interface() != interfaceName) {
        m_bus.send(message.createErrorReply(QDBusError::UnknownInterface, member));
        return;
    }
    if (member == QLatin1String("Release")) {
        // BlueZ dropped the agent (it is going away); nothing is left to answer.
        m_armed = false;
        m_waiting.reset();
        reply(message);
        return;
    }
    if (member == QLatin1String("Cancel")) {
        // BlueZ withdrew its request; a late answer must not go out.
        m_waiting.reset();
        reply(message);
        return;
    }
    const bool asksToGoAhead = member == QLatin1String("RequestConfirmation") ||
                               member == QLatin1String("RequestAuthorization") ||
                               member == QLatin1String("AuthorizeService");
    if (!asksToGoAhead) {
        // PIN codes and passkeys are for devices that need the user to type or read a code;
        // with DisplayYesNo BlueZ asks for none for the headphones we pair.
        reject(message, QStringLiteral("Not supported"));
        return;
    }
    const QVariantList arguments = message.arguments();
    // A missing or wrongly typed first argument gives an empty path. That never equals m_device
    // while armed, so the request is refused below.
    const QString device =
        arguments.isEmpty() ? QString() : arguments.at(0).value<QDBusObjectPath>().path();
    if (!m_armed || message.service() != m_sender || device != m_device) {
        reject(message, QStringLiteral("Not a pairing this application started"));
        return;
    }
    if (m_waiting) {
        reject(message, QStringLiteral("Another request is waiting"));
        return;
    }
    // Only RequestConfirmation carries a number to compare. The second argument of
    // AuthorizeService is a string and is not passed on.
    std::optional<std::uint32_t> numericValue;
    if (member == QLatin1String("RequestConfirmation") && arguments.size() > 1) {
        numericValue = arguments.at(1).toUInt();
    }
    // Stored before m_ask runs, because the callback may call answer() straight away.
    m_waiting = message;
    if (m_ask) {
        m_ask(numericValue);
    }
}

// An empty reply is how these methods say yes; a refusal is an error reply.
void BluezPairingAgent::reply(const QDBusMessage& message) {
    m_bus.send(message.createReply());
}

void BluezPairingAgent::reject(const QDBusMessage& message, const QString& why) {
    m_bus.send(message.createErrorReply(rejectedError, why));
}

} // namespace hovrin
