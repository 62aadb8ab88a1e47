#pragma once

#include "app/Platform/BluetoothDeviceRecord.h"
#include "app/Services/HeadphoneDevice.h"

namespace hovrin {

// Which Bluetooth devices count as headphones, and their records.
class BluetoothDeviceFilter {
public:
    // The audio/video major device class.
    static constexpr int audioVideoMajorClass = 4;

    // A name that mentions AirPods or Beats, or else the audio/video major class.
    static bool isHeadphoneLike(const BluetoothDeviceRecord& device);
    static HeadphoneDevice model(const BluetoothDeviceRecord& device);
};

} // namespace hovrin
