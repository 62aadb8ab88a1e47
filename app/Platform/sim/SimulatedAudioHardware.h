#pragma once

#include "app/Platform/AudioHardware.h"

#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// Audio devices scripted by the test: the output list, other devices (microphones) that only
// `device()` finds, the default output and whether the system answers at all.
class SimulatedAudioHardware : public AudioHardware {
public:
    std::optional<std::vector<AudioDeviceRecord>> outputDevices() override;
    std::optional<AudioDeviceRecord> device(const std::string& id) override;
    std::optional<std::string> defaultOutputId() override;
    bool setDefaultOutputId(const std::string& id) override;

    void setOutputs(std::vector<AudioDeviceRecord> outputs) { m_outputs = std::move(outputs); }
    // Devices without output streams.
    void setInputs(std::vector<AudioDeviceRecord> inputs) { m_inputs = std::move(inputs); }
    void setDefaultOutput(std::optional<std::string> id) { m_default = std::move(id); }
    // While set, every query answers nothing and every change is refused.
    void setUnavailable(bool unavailable) { m_unavailable = unavailable; }
    // While set, changing the default output is refused.
    void setRefuseDefaultChange(bool refuse) { m_refuseDefaultChange = refuse; }

    // Every id passed to setDefaultOutputId, accepted or not.
    const std::vector<std::string>& defaultChangeRequests() const { return m_requests; }

private:
    std::vector<AudioDeviceRecord> m_outputs;
    std::vector<AudioDeviceRecord> m_inputs;
    std::optional<std::string> m_default;
    std::vector<std::string> m_requests;
    bool m_unavailable = false;
    bool m_refuseDefaultChange = false;
};

} // namespace hovrin
