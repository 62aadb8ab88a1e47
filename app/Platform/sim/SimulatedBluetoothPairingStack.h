#pragma once

#include "app/Platform/BluetoothPairingStack.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hovrin {

// Device searches and pairings driven by the test, on the test's thread. Each event reaches the
// delegate of the inquiry or pairing made last, while it exists; the calls return false when
// there is none to take it (or it is in the wrong phase), so a test can tell.
class SimulatedBluetoothPairingStack : public BluetoothPairingStack {
public:
    SimulatedBluetoothPairingStack() = default;
    ~SimulatedBluetoothPairingStack() override;

    std::unique_ptr<BluetoothInquiry> createInquiry(BluetoothInquiryDelegate& delegate) override;
    std::unique_ptr<BluetoothDevicePair>
    createPairing(const std::string& address, BluetoothDevicePairDelegate& delegate) override;

    // Off: no inquiry can be made.
    void setAvailable(bool available) { m_available = available; }
    // No pairing can be made for this address.
    void refusePairing(const std::string& address) { m_refused.insert(address); }

    // The last inquiry.
    bool hasInquiry() const { return m_inquiry != nullptr; }
    bool inquiryStartWaiting() const;
    bool inquiryRunning() const;
    int inquiriesCreated() const { return m_inquiriesCreated; }
    // Inquiries that had been started and were then stopped or destroyed.
    int inquiriesStopped() const { return m_inquiriesStopped; }
    bool completeInquiryStart(int status);
    bool reportFound(const BluetoothDeviceRecord& device);
    bool reportNameUpdated(const BluetoothDeviceRecord& device);
    bool endInquiry(int status, bool aborted);

    // The last pairing.
    bool hasPairing() const { return m_pair != nullptr; }
    std::optional<std::string> pairingAddress() const;
    bool pairingStartWaiting() const;
    int pairingsCreated() const { return m_pairingsCreated; }
    // Pairings destroyed after they started and before they finished.
    int pairingsCancelled() const { return m_pairingsCancelled; }
    bool completePairingStart(int status);
    // Sends a confirmation request; the reply when the delegate gave one during the call.
    std::optional<bool> requestConfirmation(std::optional<std::uint32_t> numericValue);
    bool finishPairing(int status);

private:
    class Inquiry;
    class Pair;
    friend class Inquiry;
    friend class Pair;

    bool m_available = true;
    std::set<std::string> m_refused;
    Inquiry* m_inquiry = nullptr;
    Pair* m_pair = nullptr;
    int m_inquiriesCreated = 0;
    int m_inquiriesStopped = 0;
    int m_pairingsCreated = 0;
    int m_pairingsCancelled = 0;
};

} // namespace hovrin
