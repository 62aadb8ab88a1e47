/*
 * Runs one pairing as a chain of asynchronous steps: export an agent, register it with BlueZ, arm
 * it for this device, call Pair, then report the result and unregister. m_phase moves forward only
 * and decides which late events still count. The start handler tells whether pairing got under
 * way, and the delegate hears how it ended. Either may destroy this object, so they are called
 * last, and callbacks that arrive later check m_alive before touching any member.
 */
#include "app/Platform/linux/bluetooth/BluezDevicePair.h"

#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezErrors.h"
#include "app/Platform/linux/bluetooth/BluezPairingAgent.h"

#include <QDBusObjectPath>
#include <QMetaObject>
#include <atomic>
#include <utility>

namespace hovrin {

namespace {

const QString agentManagerPath = QStringLiteral("/org/bluez");
const QString agentManagerInterface = QStringLiteral("org.bluez.AgentManager1");

// A fresh path per pairing, so a new pairing never meets the registration of an old one that
// BlueZ has not dropped yet.
QString nextAgentPath() {
    // Atomic, so concurrent callers would still get distinct paths; the first one ends in
    // "agent1".
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("/org/hovrin/bluetooth/agent%1").arg(++counter);
}

} // namespace

BluezDevicePair::BluezDevicePair(BluezClient& client, QString devicePath,
                                 BluetoothDevicePairDelegate& delegate)
    : m_client(client), m_device(std::move(devicePath)), m_delegate(delegate) {}

// Clearing the flag first stops queued tasks and pending replies. CancelPairing is sent only once
// Pair has gone out; if dropped while registering, the reply is ignored, so Pair is never sent and
// only the agent needs removing.
BluezDevicePair::~BluezDevicePair() {
    *m_alive = false;
    if (m_phase == Phase::pairing) {
        m_client.send(QDBusMessage::createMethodCall(BluezClient::serviceName, m_device,
                                                     BluezClient::deviceInterface,
                                                     QStringLiteral("CancelPairing")));
    }
    releaseAgent();
}

QString BluezDevicePair::agentPath() const {
    return m_agent ? m_agent->path() : QString();
}

void BluezDevicePair::later(std::function<void()> task) {
    // Queued on the client, which outlives us, so the task may destroy this pairing.
    QMetaObject::invokeMethod(
        &m_client,
        [alive = std::weak_ptr<bool>(m_alive), task = std::move(task)] {
            // The strong reference keeps the flag readable while the task runs, even if the task
            // destroys this pairing. The value is checked too, since someone else's reference can
            // keep the flag alive after the destructor has cleared it.
            const auto living = alive.lock();
            if (living && *living) {
                task();
            }
        },
        Qt::QueuedConnection);
}

void BluezDevicePair::start(StartHandler started) {
    // A pairing runs once. A further start() returns without calling its handler.
    if (m_phase != Phase::created) {
        return;
    }
    m_started = std::move(started);
    m_agent = std::make_unique<BluezPairingAgent>(
        m_client.bus(), nextAgentPath(), [this](std::optional<std::uint32_t> numericValue) {
            // Leaves the agent's callback before calling the delegate, which may destroy this
            // pairing and the agent with it. The phase is checked again when the task runs,
            // because the Pair reply may have ended the pairing in the meantime.
            later([this, numericValue] {
                if (m_phase == Phase::pairing) {
                    m_delegate.pairingUserConfirmationRequest(*this, numericValue);
                }
            });
        });
    if (!m_agent->exportObject()) {
        m_phase = Phase::finished;
        m_agent.reset();
        // Queued so that the handler never runs inside start(), the same as on the path through
        // BlueZ.
        later([this] {
            auto handler = std::move(m_started);
            handler(bluezStatus(QStringLiteral("org.bluez.Error.Failed")));
        });
        return;
    }
    m_phase = Phase::registering;
    auto message =
        QDBusMessage::createMethodCall(BluezClient::serviceName, agentManagerPath,
                                       agentManagerInterface, QStringLiteral("RegisterAgent"));
    message << QVariant::fromValue(QDBusObjectPath(m_agent->path())) << agentCapability;
    // A timeout of -1 means the D-Bus default.
    m_client.call(message, -1,
                  [this, alive = std::weak_ptr<bool>(m_alive)](const QDBusMessage& reply) {
                      const auto living = alive.lock();
                      if (living && *living) {
                          registered(reply);
                      }
                  });
}

void BluezDevicePair::registered(const QDBusMessage& reply) {
    // Moved to a local so that calling it needs no member, even if it destroys this pairing.
    auto started = std::move(m_started);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_phase = Phase::finished;
        // BlueZ refused the agent, so there is nothing to unregister and releaseAgent() is not
        // used.
        m_agent.reset();
        started(bluezStatus(reply.errorName()));
        return;
    }
    // The registration's answer comes from BlueZ itself: that sender is the one to trust.
    m_agent->arm(m_device, reply.service());
    // Set before Pair is sent, so destroying the pairing from here on also cancels it at BlueZ.
    m_phase = Phase::pairing;
    m_client.call(
        QDBusMessage::createMethodCall(BluezClient::serviceName, m_device,
                                       BluezClient::deviceInterface, QStringLiteral("Pair")),
        pairTimeoutMs, [this, alive = std::weak_ptr<bool>(m_alive)](const QDBusMessage& pairReply) {
            const auto living = alive.lock();
            if (living && *living) {
                pairReplied(pairReply);
            }
        });
    started(0);
}

void BluezDevicePair::pairReplied(const QDBusMessage& reply) {
    // Set before the delegate is called: if it destroys this pairing, the destructor sends no
    // CancelPairing for a pairing that is already over.
    m_phase = Phase::finished;
    releaseAgent();
    const int status =
        reply.type() == QDBusMessage::ErrorMessage ? bluezStatus(reply.errorName()) : 0;
    m_delegate.pairingFinished(*this, status);
}

// Can be called again without effect, as happens when the destructor runs after pairReplied(). The
// agent is disarmed before it is unregistered and destroyed.
void BluezDevicePair::releaseAgent() {
    if (!m_agent) {
        return;
    }
    m_agent->disarm();
    // Sent even while the registration is still on its way: BlueZ handles our calls in order,
    // so it lands after it, and a failed registration only earns an error we ignore.
    auto message =
        QDBusMessage::createMethodCall(BluezClient::serviceName, agentManagerPath,
                                       agentManagerInterface, QStringLiteral("UnregisterAgent"));
    message << QVariant::fromValue(QDBusObjectPath(m_agent->path()));
    m_client.send(message);
    m_agent.reset();
}

// An answer that comes after the agent is gone is dropped.
void BluezDevicePair::replyUserConfirmation(bool accept) {
    if (m_agent) {
        m_agent->answer(accept);
    }
}

} // namespace hovrin
