/*
 * Lists paired headphones in display order and opens or closes a connection on request. Both
 * connect() and disconnect() wrap the caller's completion in reporter() before anything else, so
 * early answers and the system's own status take the same path through the main loop. The shared
 * alive flag links those posted results to the lifetime of the service.
 */
#include "app/Services/BluetoothService.h"

#include "app/Services/BluetoothDeviceFilter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hovrin {

namespace {

// Folds ASCII letters only; others are left to the collation.
std::string folded(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// Case-insensitive and in the user's collation: the application sets LC_COLLATE from the
// environment at start-up (QCoreApplication does), so strcoll orders names as the user's
// language does; under the C locale it falls back to code point order.
bool nameLess(const std::string& a, const std::string& b) {
    // Names that differ only in ASCII case compare equal, such as "airpods" and "AirPods", and the
    // stable sort then keeps their order.
    return std::strcoll(folded(a).c_str(), folded(b).c_str()) < 0;
}

} // namespace

BluetoothService::BluetoothService(MainLoop& loop, BluetoothDevices& devices)
    : m_loop(loop), m_devices(devices) {}

BluetoothService::~BluetoothService() {
    *m_alive = false;
}

BluetoothAuthorization BluetoothService::authorization() const {
    return m_devices.authorization();
}

std::vector<HeadphoneDevice> BluetoothService::pairedHeadphones() const {
    const auto paired = m_devices.pairedDevices();
    std::vector<HeadphoneDevice> result;
    if (!paired) {
        return result;
    }
    for (const BluetoothDeviceRecord& device : *paired) {
        if (BluetoothDeviceFilter::isHeadphoneLike(device)) {
            result.push_back(BluetoothDeviceFilter::model(device));
        }
    }
    sortForDisplay(result);
    return result;
}

// The keys are compared in turn, and a later one counts only when the earlier ones tie: a
// connected device unlikely to report motion still comes before an unconnected one that is likely
// to.
void BluetoothService::sortForDisplay(std::vector<HeadphoneDevice>& devices) {
    std::stable_sort(devices.begin(), devices.end(),
                     [](const HeadphoneDevice& a, const HeadphoneDevice& b) {
                         if (a.isConnected != b.isConnected) {
                             return a.isConnected;
                         }
                         const bool aMotion = a.likelySupportsMotion();
                         if (aMotion != b.likelySupportsMotion()) {
                             return aMotion;
                         }
                         return nameLess(a.name, b.name);
                     });
}

BluetoothDevices::StatusHandler BluetoothService::reporter(Completion done) {
    // The status may come from any thread; the caller hears of it on the main loop.
    return
        [loop = &m_loop, alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](int status) {
            // Captures the loop's address and a weak flag, not `this`, since the status may arrive
            // after the service is destroyed. The loop itself must still exist at that moment.
            loop->post([alive, done, status] {
                const auto living = alive.lock();
                if (living && *living && done) {
                    // Zero is the only status taken as success, which is why the early exits below
                    // report 0 or -1.
                    done(status == 0);
                }
            });
        };
}

void BluetoothService::connect(const std::string& address, Completion done) {
    // Made before the lookup, so that an unknown address is also reported through the loop and the
    // caller is not called back from inside connect().
    auto report = reporter(std::move(done));
    const auto device = m_devices.device(address);
    if (!device) {
        report(-1);
        return;
    }
    if (device->isConnected) {
        report(0);
        return;
    }
    m_devices.openConnection(address, std::move(report));
}

void BluetoothService::disconnect(const std::string& address, Completion done) {
    auto report = reporter(std::move(done));
    const auto device = m_devices.device(address);
    if (!device) {
        report(-1);
        return;
    }
    // The mirror of connect(): a device already disconnected succeeds at once and
    // closeConnection() is not called.
    if (!device->isConnected) {
        report(0);
        return;
    }
    m_devices.closeConnection(address, std::move(report));
}

} // namespace hovrin
