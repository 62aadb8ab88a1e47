#pragma once

#include "app/Services/HeadphoneDevice.h"

#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// What the menu's headphone row shows: the first connected device, else the first paired one
// with a connect button, else an invitation to pair.
struct DeviceRow {
    enum class Kind { connected, paired, none };

    Kind kind = Kind::none;
    // The device the row stands for; empty for `none`.
    std::string deviceId;
    std::string title;
    std::string symbol;
    // Under the title of a connected device; empty otherwise.
    std::string detail;
    // The row's button; empty for a connected device, which has none.
    std::string buttonTitle;
    bool buttonEnabled = false;

    friend bool operator==(const DeviceRow&, const DeviceRow&) = default;

    // `busyDeviceId` is the device being connected or disconnected, if any.
    static DeviceRow choose(const std::vector<HeadphoneDevice>& paired,
                            const std::optional<std::string>& busyDeviceId, bool motionStreaming);
};

} // namespace hovrin
