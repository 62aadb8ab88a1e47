/*
 * Turns the audio hardware's device records into named devices and picks the headphone output
 * among them. Records without a name are dropped on the way, so neither the list nor the default
 * output contains one. The hardware is asked afresh in each call, so two calls in a row may give
 * different answers.
 */
#include "app/Services/AudioRouter.h"

#include <algorithm>
#include <cctype>

namespace hovrin {

namespace {

std::optional<AudioRouter::Device> named(const AudioDeviceRecord& record) {
    if (!record.name) {
        return std::nullopt;
    }
    return AudioRouter::Device{record.id, *record.name, record.isBluetooth};
}

// Takes each character as unsigned char, because std::tolower is undefined for negative values
// other than EOF.
std::string lowered(std::string_view text) {
    std::string result(text);
    // The words looked for are ASCII, so ASCII folding is enough to find them in any name.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Needs both the Bluetooth flag and the name, and finds the word anywhere in it: "Kitchen AirPods
// Pro" over Bluetooth matches, while a wired output called "Beats" does not.
bool soundsLikeHeadphones(const AudioRouter::Device& device) {
    if (!device.isBluetooth) {
        return false;
    }
    const std::string name = lowered(device.name);
    return name.find("airpods") != std::string::npos || name.find("beats") != std::string::npos;
}

} // namespace

AudioRouter::AudioRouter(AudioHardware& hardware) : m_hardware(hardware) {}

std::vector<AudioRouter::Device> AudioRouter::outputDevices() const {
    std::vector<Device> devices;
    const auto records = m_hardware.outputDevices();
    if (!records) {
        return devices;
    }
    for (const auto& record : *records) {
        if (auto device = named(record)) {
            devices.push_back(std::move(*device));
        }
    }
    return devices;
}

std::optional<AudioRouter::Device>
AudioRouter::headphoneOutput(std::optional<std::string_view> preferredName) const {
    const auto devices = outputDevices();
    if (preferredName) {
        const auto exact = std::find_if(devices.begin(), devices.end(),
                                        [&](const Device& d) { return d.name == *preferredName; });
        // A preferred name that no device carries is no failure: the search goes on to the guess
        // by name below. If several devices share the name, the first in the system's order wins.
        if (exact != devices.end()) {
            return *exact;
        }
    }
    const auto headphones = std::find_if(devices.begin(), devices.end(), soundsLikeHeadphones);
    if (headphones != devices.end()) {
        return *headphones;
    }
    return std::nullopt;
}

std::optional<AudioRouter::Device> AudioRouter::defaultOutput() const {
    const auto id = m_hardware.defaultOutputId();
    // An empty id counts as no default output, just like a missing one.
    if (!id || id->empty()) {
        return std::nullopt;
    }
    const auto record = m_hardware.device(*id);
    if (!record) {
        return std::nullopt;
    }
    return named(*record);
}

// Only the id is used, so a changed name in `output` makes no difference.
bool AudioRouter::setDefaultOutput(const Device& output) const {
    return m_hardware.setDefaultOutputId(output.id);
}

} // namespace hovrin
