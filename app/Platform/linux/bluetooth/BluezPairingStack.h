#pragma once

#include "app/Platform/BluetoothPairingStack.h"

namespace hovrin {

class BluezClient;

// Device searches and pairings through BlueZ, on its first adapter.
class BluezPairingStack : public BluetoothPairingStack {
public:
    // The client must outlive this and everything it makes.
    explicit BluezPairingStack(BluezClient& client);

    // Nothing while BlueZ does not answer or has no adapter.
    std::unique_ptr<BluetoothInquiry> createInquiry(BluetoothInquiryDelegate& delegate) override;
    // Nothing when BlueZ knows no device with that address.
    std::unique_ptr<BluetoothDevicePair>
    createPairing(const std::string& address, BluetoothDevicePairDelegate& delegate) override;

private:
    BluezClient& m_client;
};

} // namespace hovrin
