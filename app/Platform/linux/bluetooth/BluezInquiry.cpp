/*
 * Runs one device search as a chain of asynchronous BlueZ calls, with m_phase deciding which
 * replies and signals still count. start() sets the discovery filter, its reply triggers
 * StartDiscovery, and only when that succeeds are the client's signals connected and turned into
 * delegate calls. The search ends through stop(), which tells BlueZ to stop and calls no delegate
 * method, or through finish(), which reports that the adapter was switched off or removed. An
 * ended search cannot be started again.
 */
#include "app/Platform/linux/bluetooth/BluezInquiry.h"

#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezErrors.h"

#include <QObject>
#include <QVariantMap>
#include <utility>

namespace hovrin {

BluezInquiry::BluezInquiry(BluezClient& client, QString adapterPath,
                           BluetoothInquiryDelegate& delegate)
    : m_client(client), m_adapter(std::move(adapterPath)), m_delegate(delegate),
      m_context(std::make_unique<QObject>()) {}

// The flag is cleared before anything else, so a reply that arrives from now on finds it false, or
// finds it gone, and never reaches this object.
BluezInquiry::~BluezInquiry() {
    *m_alive = false;
    stop();
}

QDBusMessage BluezInquiry::adapterCall(const char* method) const {
    return QDBusMessage::createMethodCall(BluezClient::serviceName, m_adapter,
                                          BluezClient::adapterInterface,
                                          QString::fromLatin1(method));
}

// Works once. A second call, or a call after stop(), returns without ever calling its handler.
void BluezInquiry::start(StartHandler started) {
    if (m_phase != Phase::created) {
        return;
    }
    m_phase = Phase::starting;
    m_started = std::move(started);
    QDBusMessage message = adapterCall("SetDiscoveryFilter");
    QVariantMap filter;
    filter.insert(QStringLiteral("Transport"), QStringLiteral("bredr"));
    message << filter;
    m_client.call(message, -1,
                  [this, alive = std::weak_ptr<bool>(m_alive)](const QDBusMessage& reply) {
                      const auto living = alive.lock();
                      if (living && *living) {
                          filterSet(reply);
                      }
                  });
}

void BluezInquiry::filterSet(const QDBusMessage& reply) {
    // stop() may have run while the filter call was under way. Returning here keeps StartDiscovery
    // from being sent after StopDiscovery.
    if (m_phase != Phase::starting) {
        return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_phase = Phase::ended;
        // The handler is moved to a local first, so it stays alive even if it destroys this
        // inquiry. Nothing after the call touches a member.
        auto started = std::move(m_started);
        started(bluezStatus(reply.errorName()));
        return;
    }
    m_client.call(adapterCall("StartDiscovery"), -1,
                  [this, alive = std::weak_ptr<bool>(m_alive)](const QDBusMessage& startReply) {
                      const auto living = alive.lock();
                      if (living && *living) {
                          discoveryStarted(startReply);
                      }
                  });
}

void BluezInquiry::discoveryStarted(const QDBusMessage& reply) {
    if (m_phase != Phase::starting) {
        return;
    }
    auto started = std::move(m_started);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_phase = Phase::ended;
        started(bluezStatus(reply.errorName()));
        return;
    }
    // The phase and the connections are set before started(0), so a handler that calls stop() at
    // once finds a running search and StopDiscovery goes out.
    m_phase = Phase::running;
    QObject::connect(&m_client, &BluezClient::deviceAdded, m_context.get(),
                     [this](const QString& path) { deviceAdded(path); });
    QObject::connect(&m_client, &BluezClient::deviceChanged, m_context.get(),
                     [this](const QString& path, const QStringList& properties) {
                         deviceChanged(path, properties);
                     });
    QObject::connect(&m_client, &BluezClient::adapterChanged, m_context.get(),
                     [this](const QString& path, const QStringList& properties) {
                         adapterChanged(path, properties);
                     });
    QObject::connect(&m_client, &BluezClient::adapterRemoved, m_context.get(),
                     [this](const QString& path) { adapterGone(path); });
    started(0);
}

void BluezInquiry::stop() {
    // Read before the phase is overwritten. A search that never started, failed or already
    // finished sends no StopDiscovery. One stopped while starting has its handler dropped without
    // a call.
    const bool active = m_phase == Phase::starting || m_phase == Phase::running;
    m_phase = Phase::ended;
    m_started = nullptr;
    detach();
    if (active) {
        // Our calls reach BlueZ in order, so this also ends a start still on its way; if that
        // start fails, the stop only earns an error nobody reads.
        m_client.send(adapterCall("StopDiscovery"));
    }
}

void BluezInquiry::detach() {
    // We may be inside one of the client's signals delivered to the context: cut its
    // connections now, delete it once that signal has returned.
    QObject::disconnect(&m_client, nullptr, m_context.get(), nullptr);
    m_context.release()->deleteLater();
    // A fresh context keeps m_context non-null, because detach() can run again, for example when
    // the destructor follows finish().
    m_context = std::make_unique<QObject>();
}

bool BluezInquiry::ours(const QString& devicePath) const {
    return m_client.deviceAdapter(devicePath) == m_adapter;
}

void BluezInquiry::deviceAdded(const QString& path) {
    const auto device = m_client.device(path);
    if (!device || !ours(path)) {
        return;
    }
    m_reported.insert(path);
    m_delegate.inquiryDeviceFound(*this, *device);
}

void BluezInquiry::deviceChanged(const QString& path, const QStringList& properties) {
    const auto device = m_client.device(path);
    if (!device || !ours(path)) {
        return;
    }
    const bool renamed =
        properties.contains(QStringLiteral("Alias")) || properties.contains(QStringLiteral("Name"));
    // A device BlueZ knew from before is not added again; a fresh signal strength says the
    // search has just seen it.
    const bool seen = properties.contains(QStringLiteral("RSSI"));
    const bool firstReport = !m_reported.contains(path);
    // A rename passes every time, but a signal strength only for a device not yet reported. If
    // RSSI changes twice for a known headset, the first change reports it and the second is
    // dropped here.
    if (!renamed && !(seen && firstReport)) {
        return;
    }
    m_reported.insert(path);
    if (firstReport && !renamed) {
        m_delegate.inquiryDeviceFound(*this, *device);
    } else {
        m_delegate.inquiryDeviceNameUpdated(*this, *device);
    }
}

void BluezInquiry::adapterChanged(const QString& path, const QStringList& properties) {
    // Powered is also listed when the adapter is switched on, so the current value is read from
    // the client as well.
    if (path == m_adapter && properties.contains(QStringLiteral("Powered")) &&
        !m_client.adapterPowered(path)) {
        finish(bluezStatus(QStringLiteral("org.bluez.Error.NotReady")), true);
    }
}

void BluezInquiry::adapterGone(const QString& path) {
    if (path == m_adapter) {
        finish(bluezStatus(QStringLiteral("org.bluez.Error.NotAvailable")), true);
    }
}

// Acts only on a running search, so the delegate hears of completion at most once. The phase and
// the connections are settled before the delegate is called, and that call comes last because the
// delegate may destroy this object.
void BluezInquiry::finish(int status, bool aborted) {
    if (m_phase != Phase::running) {
        return;
    }
    m_phase = Phase::ended;
    detach();
    m_delegate.inquiryComplete(*this, status, aborted);
}

} // namespace hovrin
