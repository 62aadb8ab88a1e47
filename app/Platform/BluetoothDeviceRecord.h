#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hovrin {

// One Bluetooth device as the system's Bluetooth stack describes it.
struct BluetoothDeviceRecord {
    // The device address as the system writes it; nothing when the system gives none.
    std::optional<std::string> address;
    // Nothing when the device has not told its name.
    std::optional<std::string> name;
    bool isPaired = false;
    bool isConnected = false;
    // The 24-bit Class of Device; 0 when the device reported none (Low Energy devices).
    std::uint32_t classOfDevice = 0;

    // Bits 8 to 12 of the Class of Device; 4 is audio/video.
    int majorDeviceClass() const { return static_cast<int>((classOfDevice >> 8) & 0x1F); }

    friend bool operator==(const BluetoothDeviceRecord&, const BluetoothDeviceRecord&) = default;
};

} // namespace hovrin
