/*
 * Answers device queries from the client's mirror and turns connect and disconnect requests into
 * asynchronous BlueZ calls. Queries return at once and never touch the bus. Both requests share
 * one path, which looks up the device by address, sends the call and reports 0 or a status made
 * from the D-Bus error name.
 */
#include "app/Platform/linux/bluetooth/BluezDevices.h"

#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezErrors.h"

#include <QDBusError>
#include <utility>

namespace hovrin {

BluezDevices::BluezDevices(BluezClient& client) : m_client(client) {}

BluezDevices::~BluezDevices() = default;

// Derived only from whether BlueZ answers, so it can change whenever the client emits
// answeringChanged.
BluetoothAuthorization BluezDevices::authorization() const {
    return m_client.isAnswering() ? BluetoothAuthorization::allowedAlways
                                  : BluetoothAuthorization::notDetermined;
}

// No value means BlueZ is not answering, while an empty list means it answers and nothing is
// paired.
std::optional<std::vector<BluetoothDeviceRecord>> BluezDevices::pairedDevices() {
    if (!m_client.isAnswering()) {
        return std::nullopt;
    }
    std::vector<BluetoothDeviceRecord> paired;
    for (const QString& path : m_client.devicePaths()) {
        const auto device = m_client.device(path);
        if (device && device->isPaired) {
            paired.push_back(*device);
        }
    }
    return paired;
}

std::optional<BluetoothDeviceRecord> BluezDevices::device(const std::string& address) {
    const QString path = m_client.devicePath(address);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return m_client.device(path);
}

void BluezDevices::openConnection(const std::string& address, StatusHandler done) {
    request("Connect", address, std::move(done));
}

void BluezDevices::closeConnection(const std::string& address, StatusHandler done) {
    request("Disconnect", address, std::move(done));
}

void BluezDevices::request(const char* method, const std::string& address, StatusHandler done) {
    const QString path = m_client.devicePath(address);
    if (path.isEmpty()) {
        // For an unknown address the handler runs inside this call; otherwise it runs later from
        // the event loop. Callers must cope with both.
        if (done) {
            done(bluezStatus(QStringLiteral("org.bluez.Error.DoesNotExist")));
        }
        return;
    }
    const auto message = QDBusMessage::createMethodCall(
        BluezClient::serviceName, path, BluezClient::deviceInterface, QString::fromLatin1(method));
    m_client.call(
        message, connectionTimeoutMs,
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](const QDBusMessage& reply) {
            // The handler is dropped once m_alive has been released, and it may also be empty when
            // the caller does not need the result.
            if (!alive.lock() || !done) {
                return;
            }
            done(reply.type() == QDBusMessage::ErrorMessage ? bluezStatus(reply.errorName()) : 0);
        });
}

} // namespace hovrin
