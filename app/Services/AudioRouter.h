#pragma once

#include "app/Platform/AudioHardware.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// Finds the sound output that belongs to the user's headphones and reads or sets the default
// output. It keeps no state of its own; every answer is read from the system when asked.
class AudioRouter {
public:
    struct Device {
        std::string id;
        std::string name;
        bool isBluetooth = false;

        bool operator==(const Device&) const = default;
    };

    explicit AudioRouter(AudioHardware& hardware);

    // The named output devices in the system's order; empty when the system cannot be asked.
    std::vector<Device> outputDevices() const;
    // The output named exactly `preferredName` (case and spaces matter), whatever its transport;
    // else the first Bluetooth output whose name suggests AirPods or Beats; else nothing.
    std::optional<Device> headphoneOutput(std::optional<std::string_view> preferredName) const;
    // The system's default output; nothing when there is none or it has no name.
    std::optional<Device> defaultOutput() const;
    // Makes `output` the default output. True when the system accepted it.
    bool setDefaultOutput(const Device& output) const;

private:
    AudioHardware& m_hardware;
};

} // namespace hovrin
