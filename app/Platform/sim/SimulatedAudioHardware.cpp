/*
 * Answers device queries from scripted lists. While the hardware is marked unavailable, reads
 * return nullopt and changes of the default fail.
 */
#include "app/Platform/sim/SimulatedAudioHardware.h"

#include <algorithm>

namespace hovrin {

std::optional<std::vector<AudioDeviceRecord>> SimulatedAudioHardware::outputDevices() {
    if (m_unavailable) {
        return std::nullopt;
    }
    return m_outputs;
}

std::optional<AudioDeviceRecord> SimulatedAudioHardware::device(const std::string& id) {
    if (m_unavailable) {
        return std::nullopt;
    }
    // Outputs are searched first, so an id present in both lists yields the output record.
    for (const auto* list : {&m_outputs, &m_inputs}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&](const AudioDeviceRecord& r) { return r.id == id; });
        if (found != list->end()) {
            return *found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SimulatedAudioHardware::defaultOutputId() {
    if (m_unavailable) {
        return std::nullopt;
    }
    return m_default;
}

bool SimulatedAudioHardware::setDefaultOutputId(const std::string& id) {
    // Recorded before any check, so refused requests and unknown ids are logged too.
    m_requests.push_back(id);
    if (m_unavailable || m_refuseDefaultChange) {
        return false;
    }
    // Only outputs qualify: the id of an input device returns false and leaves the default as it
    // was.
    const bool known = std::any_of(m_outputs.begin(), m_outputs.end(),
                                   [&](const AudioDeviceRecord& r) { return r.id == id; });
    if (known) {
        m_default = id;
    }
    return known;
}

} // namespace hovrin
