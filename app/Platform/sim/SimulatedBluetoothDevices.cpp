/*
 * Keeps a scripted device list and a log of connection requests behind one mutex. openConnection
 * and closeConnection both go through request(), which either finishes on the spot with the preset
 * status or queues the request until completeNext() takes it. Both ways then run apply() to update
 * the list and call the handler last, with the mutex released.
 */
#include "app/Platform/sim/SimulatedBluetoothDevices.h"

#include <utility>

namespace hovrin {

BluetoothAuthorization SimulatedBluetoothDevices::authorization() const {
    std::lock_guard lock(m_mutex);
    return m_authorization;
}

std::optional<std::vector<BluetoothDeviceRecord>> SimulatedBluetoothDevices::pairedDevices() {
    std::lock_guard lock(m_mutex);
    // No list at all is a different answer from a list with no paired device, which returns an
    // empty vector.
    if (!m_devices) {
        return std::nullopt;
    }
    std::vector<BluetoothDeviceRecord> paired;
    for (const auto& device : *m_devices) {
        if (device.isPaired) {
            paired.push_back(device);
        }
    }
    return paired;
}

// Unlike pairedDevices(), this also finds devices that aren't paired. An unknown address and a
// missing list both give nothing.
std::optional<BluetoothDeviceRecord> SimulatedBluetoothDevices::device(const std::string& address) {
    std::lock_guard lock(m_mutex);
    if (m_devices) {
        for (const auto& device : *m_devices) {
            if (device.address == address) {
                return device;
            }
        }
    }
    return std::nullopt;
}

void SimulatedBluetoothDevices::openConnection(const std::string& address, StatusHandler done) {
    request(Request::open, address, std::move(done));
}

void SimulatedBluetoothDevices::closeConnection(const std::string& address, StatusHandler done) {
    request(Request::close, address, std::move(done));
}

void SimulatedBluetoothDevices::request(Request kind, const std::string& address,
                                        StatusHandler done) {
    std::optional<int> immediate;
    const Call call{kind, address};
    {
        // The log entry and the choice between finishing and waiting share one lock, so the order
        // of m_calls matches the order of the queue. A status set later doesn't release requests
        // already queued.
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        immediate = m_immediateStatus;
        if (!immediate) {
            m_waiting.push_back({call, std::move(done)});
            return;
        }
    }
    // The lock must be gone by here, because apply() takes the same non-recursive mutex and the
    // handler may call back into this object. With an immediate status of 0, an open sets
    // isConnected to true before done(0) runs, so the handler already sees the new state.
    apply(call, *immediate);
    if (done) {
        done(*immediate);
    }
}

void SimulatedBluetoothDevices::apply(const Call& call, int status) {
    // A failed request leaves the connected flag as it was.
    if (status != 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (!m_devices) {
        return;
    }
    // Works on the list as it is at completion, not as it was when the request was made. An
    // address that isn't in it changes nothing, yet the handler still gets its status.
    for (auto& device : *m_devices) {
        if (device.address == call.address) {
            device.isConnected = call.request == Request::open;
        }
    }
}

bool SimulatedBluetoothDevices::completeNext(int status) {
    Waiting next;
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            return false;
        }
        // Taken off the queue under the lock, so two threads completing at once get different
        // requests, and a request made by the handler joins the back of the queue.
        next = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    apply(next.call, status);
    if (next.done) {
        next.done(status);
    }
    return true;
}

std::size_t SimulatedBluetoothDevices::waitingCount() const {
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

std::vector<SimulatedBluetoothDevices::Call> SimulatedBluetoothDevices::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void SimulatedBluetoothDevices::setAuthorization(BluetoothAuthorization authorization) {
    std::lock_guard lock(m_mutex);
    m_authorization = authorization;
}

void SimulatedBluetoothDevices::setDevices(
    std::optional<std::vector<BluetoothDeviceRecord>> devices) {
    std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

void SimulatedBluetoothDevices::setImmediateStatus(std::optional<int> status) {
    std::lock_guard lock(m_mutex);
    m_immediateStatus = status;
}

} // namespace hovrin
