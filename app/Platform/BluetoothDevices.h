#pragma once

#include "app/Platform/BluetoothDeviceRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// Whether the user lets the application use Bluetooth. The numbers are the system's own.
enum class BluetoothAuthorization : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    allowedAlways = 3,
};

// The system's Bluetooth devices: the paired list, a device by address, and connections.
// Calls come from the main thread and never block for long.
class BluetoothDevices {
public:
    // A system status: 0 for success, anything else is a failure.
    using StatusHandler = std::function<void(int status)>;

    virtual ~BluetoothDevices() = default;

    virtual BluetoothAuthorization authorization() const = 0;
    // The paired devices in the system's order; nothing when the system gives no list.
    virtual std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() = 0;
    // Any device the system knows by that address, paired or not.
    virtual std::optional<BluetoothDeviceRecord> device(const std::string& address) = 0;

    // Opens or closes a baseband connection. `done` is called exactly once, on any thread and
    // possibly before the call returns; never after this object is destroyed.
    virtual void openConnection(const std::string& address, StatusHandler done) = 0;
    virtual void closeConnection(const std::string& address, StatusHandler done) = 0;
};

} // namespace hovrin
