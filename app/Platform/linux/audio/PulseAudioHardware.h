#pragma once

#include "app/Platform/AudioHardware.h"
#include "app/Platform/linux/audio/PulseConnection.h"

#include <memory>

namespace hovrin {

// Output devices are the server's sinks: the id is the sink's name, the name its description,
// and it is Bluetooth when its "device.bus" property says so. Each call asks the server and
// waits for the answer, at most `timeout` seconds; without a connection it answers nothing at
// once.
class PulseAudioHardware : public AudioHardware {
public:
    explicit PulseAudioHardware(std::shared_ptr<PulseConnection> connection, double timeout = 1.0);

    std::optional<std::vector<AudioDeviceRecord>> outputDevices() override;
    std::optional<AudioDeviceRecord> device(const std::string& id) override;
    std::optional<std::string> defaultOutputId() override;
    bool setDefaultOutputId(const std::string& id) override;

private:
    std::shared_ptr<PulseConnection> m_connection;
    double m_timeout;
};

} // namespace hovrin
