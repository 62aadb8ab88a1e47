#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace hovrin {

class BluetoothDevicePair;

// Told how a pairing goes. Calls arrive on the main thread, never from inside a call the
// delegate made, and never after the pairing is destroyed. The delegate may destroy the
// pairing from inside any of them.
class BluetoothDevicePairDelegate {
public:
    virtual ~BluetoothDevicePairDelegate() = default;
    // The system asks whether to go ahead with pairing this pairing's device. It waits for
    // replyUserConfirmation(); the number to compare is there when the device shows one.
    virtual void pairingUserConfirmationRequest(BluetoothDevicePair& sender,
                                                std::optional<std::uint32_t> numericValue) = 0;
    // 0 for success, else the system's status.
    virtual void pairingFinished(BluetoothDevicePair& sender, int status) = 0;
};

// Pairing with one device. Only requests about this device, from the system's Bluetooth
// service, while this pairing runs, reach the delegate; every other request is refused.
// Destroying it cancels a pairing that has not finished.
class BluetoothDevicePair {
public:
    // 0 once the pairing is under way, else the system's status; called once, on the main
    // thread, after start() has returned. A pairing that started ends with pairingFinished().
    using StartHandler = std::function<void(int status)>;

    virtual ~BluetoothDevicePair() = default;
    virtual void start(StartHandler started) = 0;
    // Answers the pending confirmation request; without one it does nothing.
    virtual void replyUserConfirmation(bool accept) = 0;
};

} // namespace hovrin
