#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// One sound output device as the system describes it.
struct AudioDeviceRecord {
    // The system's identifier of the device; stable while the device exists.
    std::string id;
    // Nothing when the system gives the device no name.
    std::optional<std::string> name;
    // Connected over Bluetooth (classic or Low Energy); false when the transport is unknown.
    bool isBluetooth = false;
};

// The system's audio objects: the output devices and which one is the default output.
// All calls come from the main thread and may block for a bounded time.
class AudioHardware {
public:
    virtual ~AudioHardware() = default;

    // The devices that can play sound, in the system's order. Nothing when the system cannot be
    // asked; devices that only record are never listed.
    virtual std::optional<std::vector<AudioDeviceRecord>> outputDevices() = 0;
    // Any device by its id, whether it plays sound or not; nothing when it is unknown.
    virtual std::optional<AudioDeviceRecord> device(const std::string& id) = 0;
    // The id of the default output; nothing when there is none or it cannot be read.
    virtual std::optional<std::string> defaultOutputId() = 0;
    // Makes the device the default output. True when the system accepted it.
    virtual bool setDefaultOutputId(const std::string& id) = 0;
};

} // namespace hovrin
