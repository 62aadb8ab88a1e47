#pragma once

#include "app/Platform/BluetoothDeviceRecord.h"

#include <functional>

namespace hovrin {

class BluetoothInquiry;

// Told what a device search finds. Calls arrive on the main thread, never from inside a call
// the delegate made, and never after the inquiry is destroyed. The delegate may destroy the
// inquiry from inside any of them.
class BluetoothInquiryDelegate {
public:
    virtual ~BluetoothInquiryDelegate() = default;
    virtual void inquiryDeviceFound(BluetoothInquiry& sender,
                                    const BluetoothDeviceRecord& device) = 0;
    virtual void inquiryDeviceNameUpdated(BluetoothInquiry& sender,
                                          const BluetoothDeviceRecord& device) = 0;
    // The search ended on its own (the adapter stopped or went away); not after stop().
    virtual void inquiryComplete(BluetoothInquiry& sender, int status, bool aborted) = 0;
};

// One search for devices in range that are in pairing mode (classic Bluetooth only). It runs
// until stopped: a time limit is the caller's. Destroying it stops it.
class BluetoothInquiry {
public:
    // 0 once the search runs, else the system's status; called once, on the main thread, after
    // start() has returned.
    using StartHandler = std::function<void(int status)>;

    virtual ~BluetoothInquiry() = default;
    // Found devices come with their names, and later name changes are reported too.
    virtual void start(StartHandler started) = 0;
    virtual void stop() = 0;
};

} // namespace hovrin
