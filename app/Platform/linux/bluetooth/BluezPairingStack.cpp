/*
 * Makes searches and pairings, but only when BlueZ answers and the adapter or device path is known
 * at that moment.
 */
#include "app/Platform/linux/bluetooth/BluezPairingStack.h"

#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezDevicePair.h"
#include "app/Platform/linux/bluetooth/BluezInquiry.h"

namespace hovrin {

BluezPairingStack::BluezPairingStack(BluezClient& client) : m_client(client) {}

std::unique_ptr<BluetoothInquiry>
BluezPairingStack::createInquiry(BluetoothInquiryDelegate& delegate) {
    // The path is fixed here for the whole search, so a later change of default adapter does not
    // move a search already made.
    const QString adapter = m_client.defaultAdapter();
    if (!m_client.isAnswering() || adapter.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<BluezInquiry>(m_client, adapter, delegate);
}

std::unique_ptr<BluetoothDevicePair>
BluezPairingStack::createPairing(const std::string& address,
                                 BluetoothDevicePairDelegate& delegate) {
    // An empty path means the client knows no such device, so a device has to be discovered before
    // it can be paired.
    const QString path = m_client.devicePath(address);
    if (!m_client.isAnswering() || path.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<BluezDevicePair>(m_client, path, delegate);
}

} // namespace hovrin
