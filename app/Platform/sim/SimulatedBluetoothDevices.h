#pragma once

#include "app/Platform/BluetoothDevices.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// Bluetooth devices scripted by the test. Connection requests wait until the test completes
// them (from any thread), unless an immediate status is set, in which case they complete inside
// the call, as a system may. A successful open or close updates the device's connected flag.
class SimulatedBluetoothDevices : public BluetoothDevices {
public:
    enum class Request { open, close };
    struct Call {
        Request request;
        std::string address;
    };

    BluetoothAuthorization authorization() const override;
    std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() override;
    std::optional<BluetoothDeviceRecord> device(const std::string& address) override;
    void openConnection(const std::string& address, StatusHandler done) override;
    void closeConnection(const std::string& address, StatusHandler done) override;

    void setAuthorization(BluetoothAuthorization authorization);
    // The devices the system knows, in its order. Nothing: the system gives no paired list.
    void setDevices(std::optional<std::vector<BluetoothDeviceRecord>> devices);
    // Every later request completes inside its call with this status; nothing: they wait.
    void setImmediateStatus(std::optional<int> status);

    // Completes the oldest waiting request; false when none waits. Any thread.
    bool completeNext(int status);
    std::size_t waitingCount() const;
    // Every request made, in order.
    std::vector<Call> calls() const;

private:
    struct Waiting {
        Call call;
        StatusHandler done;
    };

    void request(Request kind, const std::string& address, StatusHandler done);
    void apply(const Call& call, int status);

    mutable std::mutex m_mutex;
    BluetoothAuthorization m_authorization = BluetoothAuthorization::allowedAlways;
    std::optional<std::vector<BluetoothDeviceRecord>> m_devices =
        std::vector<BluetoothDeviceRecord>{};
    std::optional<int> m_immediateStatus;
    std::deque<Waiting> m_waiting;
    std::vector<Call> m_calls;
};

} // namespace hovrin
