/*
 * Chooses one row from the paired devices in strict priority: connected, then paired, then none. A
 * branch fills just its own fields and leaves the others at the struct's defaults.
 */
#include "app/Views/Menu/DeviceRow.h"

#include <algorithm>

namespace hovrin {

DeviceRow DeviceRow::choose(const std::vector<HeadphoneDevice>& paired,
                            const std::optional<std::string>& busyDeviceId, bool motionStreaming) {
    DeviceRow row;
    // With several connected devices, the earliest in the list wins.
    const auto connected = std::find_if(paired.begin(), paired.end(),
                                        [](const HeadphoneDevice& d) { return d.isConnected; });
    if (connected != paired.end()) {
        row.kind = Kind::connected;
        row.deviceId = connected->id;
        row.title = connected->name;
        row.symbol = std::string(connected->symbol());
        row.detail = motionStreaming ? "Head tracking live" : "Connected, waiting for motion";
        return row;
    }
    if (!paired.empty()) {
        const HeadphoneDevice& first = paired.front();
        row.kind = Kind::paired;
        row.deviceId = first.id;
        row.title = first.name;
        row.symbol = std::string(first.symbol());
        // An empty optional equals no id, so the title is then "Connect". If another device is
        // busy the title is still "Connect", but the button is disabled.
        row.buttonTitle = busyDeviceId == first.id ? "Connecting…" : "Connect";
        // One connection attempt at a time, whichever device it is for.
        row.buttonEnabled = !busyDeviceId.has_value();
        return row;
    }
    row.title = "No AirPods paired";
    row.symbol = "airpodspro";
    row.buttonTitle = "Pair…";
    row.buttonEnabled = true;
    return row;
}

} // namespace hovrin
