#include "app/Platform/linux/bluetooth/BluezErrors.h"

#include <QDBusError>
#include <QString>
#include <array>
#include <string_view>

namespace hovrin {

namespace {

struct ErrorStatus {
    std::string_view name;
    int status;
};

// The one table: the error codes a Bluetooth controller itself reports over HCI.
constexpr std::array<ErrorStatus, 21> table{{
    {"org.bluez.Error.Failed", 0x1F},                  // unspecified error
    {"org.bluez.Error.AuthenticationFailed", 0x05},    // authentication failure
    {"org.bluez.Error.AuthenticationCanceled", 0x16},  // terminated by local host
    {"org.bluez.Error.AuthenticationRejected", 0x18},  // pairing not allowed
    {"org.bluez.Error.AuthenticationTimeout", 0x22},   // LMP response timeout
    {"org.bluez.Error.ConnectionAttemptFailed", 0x04}, // page timeout
    {"org.bluez.Error.AlreadyExists", 0x0B},           // connection already exists
    {"org.bluez.Error.AlreadyConnected", 0x0B},
    {"org.bluez.Error.InProgress", 0x0C}, // command disallowed
    {"org.bluez.Error.Busy", 0x0C},
    {"org.bluez.Error.DoesNotExist", 0x02}, // unknown connection identifier
    {"org.bluez.Error.NotConnected", 0x02},
    {"org.bluez.Error.NotReady", 0x0D}, // rejected, limited resources
    {"org.bluez.Error.NotAvailable", 0x0D},
    {"org.bluez.Error.NotSupported", 0x11},     // unsupported feature
    {"org.bluez.Error.InvalidArguments", 0x12}, // invalid parameters
    {"org.bluez.Error.NotAuthorized", 0x0F},    // unacceptable address
    {"org.bluez.Error.NotPermitted", 0x0F},
    {"org.bluez.Error.Rejected", 0x18},
    // BlueZ did not answer in time, or went away mid-call.
    {"org.freedesktop.DBus.Error.NoReply", 0x08}, // connection timeout
    {"org.freedesktop.DBus.Error.Timeout", 0x08},
}};

constexpr int unknownStatus = 0x1F;

} // namespace

int bluezStatus(const QString& errorName) {
    const QByteArray name = errorName.toUtf8();
    const std::string_view key(name.constData(), static_cast<std::size_t>(name.size()));
    for (const auto& entry : table) {
        if (entry.name == key) {
            return entry.status;
        }
    }
    return unknownStatus;
}

int bluezStatus(const QDBusError& error) {
    return bluezStatus(error.name());
}

} // namespace hovrin
