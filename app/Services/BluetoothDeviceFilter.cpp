/*
 * Decides from a Bluetooth record's name or device class whether it is a headphone, and converts
 * such records for the rest of the application.
 */
#include "app/Services/BluetoothDeviceFilter.h"

#include <string>

namespace hovrin {

bool BluetoothDeviceFilter::isHeadphoneLike(const BluetoothDeviceRecord& device) {
    std::string lower = device.name.value_or("");
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // The name is tried first, so a device named "Beats" counts whatever its class; one without a
    // name has only its class to go by.
    if (lower.find("airpods") != std::string::npos || lower.find("beats") != std::string::npos) {
        return true;
    }
    return device.majorDeviceClass() == audioVideoMajorClass;
}

HeadphoneDevice BluetoothDeviceFilter::model(const BluetoothDeviceRecord& device) {
    HeadphoneDevice result;
    result.id = HeadphoneDevice::identifier(device.address);
    result.name = device.name && !device.name->empty() ? *device.name : "Unknown device";
    result.isConnected = device.isConnected;
    result.isPaired = device.isPaired;
    return result;
}

} // namespace hovrin
