#pragma once

#include "app/Platform/BluetoothDevicePair.h"
#include "app/Platform/BluetoothInquiry.h"

#include <memory>
#include <string>

namespace hovrin {

// Where device searches and pairings come from. Main thread. The objects it makes must not
// outlive it, and their delegates must outlive them.
class BluetoothPairingStack {
public:
    virtual ~BluetoothPairingStack() = default;

    // Nothing when the system cannot search now (no Bluetooth service or no adapter).
    virtual std::unique_ptr<BluetoothInquiry> createInquiry(BluetoothInquiryDelegate& delegate) = 0;
    // Nothing when the system cannot pair with that device (it does not know the address).
    virtual std::unique_ptr<BluetoothDevicePair>
    createPairing(const std::string& address, BluetoothDevicePairDelegate& delegate) = 0;
};

} // namespace hovrin
