#pragma once

#include "app/Platform/BluetoothDevices.h"
#include "app/Platform/BluetoothPairingStack.h"
#include "app/Platform/MainLoop.h"
#include "app/Services/HeadphoneDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// Searches for headphones in pairing mode, keeps the ones it finds, and pairs the one the user
// picks, publishing its progress with messages for the user. Main thread.
class PairingService : private BluetoothInquiryDelegate, private BluetoothDevicePairDelegate {
public:
    class State {
    public:
        enum class Kind { pairing, paired, failed, idle, searching };

        State() = default;
        static State pairing(std::string name) { return {Kind::pairing, std::move(name)}; }
        static State paired(std::string name) { return {Kind::paired, std::move(name)}; }
        static State failed(std::string message) { return {Kind::failed, std::move(message)}; }
        static State idle() { return {}; }
        static State searching() { return {Kind::searching, {}}; }

        Kind kind() const { return m_kind; }
        // The device name while pairing and once paired, the message when failed, else empty.
        const std::string& text() const { return m_text; }

        friend bool operator==(const State&, const State&) = default;

    private:
        State(Kind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

        Kind m_kind = Kind::idle;
        std::string m_text;
    };

    // How long one search runs before it ends by itself.
    static constexpr double searchSeconds = 15.0;

    // All three must outlive the service.
    PairingService(MainLoop& loop, BluetoothPairingStack& stack, BluetoothDevices& devices);
    ~PairingService() override;

    PairingService(const PairingService&) = delete;
    PairingService& operator=(const PairingService&) = delete;

    const State& state() const { return m_state; }
    // Headphone-like devices of the current search, in the order first found.
    const std::vector<HeadphoneDevice>& discovered() const { return m_discovered; }

    // Called with the address after a successful pairing.
    void setOnPaired(std::function<void(const std::string& address)> onPaired);
    // Called after each real change of state() or discovered().
    void setOnStateChanged(std::function<void()> onChanged);
    void setOnDiscoveredChanged(std::function<void()> onChanged);

    // Starts a fresh search, emptying the results. The state turns to searching once the
    // system confirms the search runs, or to failed.
    void startSearch();
    // Stops a search; only a searching state returns to idle.
    void stopSearch();
    // Pairs a device of the current results; any other address is ignored.
    void pair(const std::string& address);

private:
    void inquiryDeviceFound(BluetoothInquiry& sender, const BluetoothDeviceRecord& device) override;
    void inquiryDeviceNameUpdated(BluetoothInquiry& sender,
                                  const BluetoothDeviceRecord& device) override;
    void inquiryComplete(BluetoothInquiry& sender, int status, bool aborted) override;
    void pairingUserConfirmationRequest(BluetoothDevicePair& sender,
                                        std::optional<std::uint32_t> numericValue) override;
    void pairingFinished(BluetoothDevicePair& sender, int status) override;

    void searchStarted(std::uint64_t search, int status);
    void searchTimedOut(std::uint64_t search);
    void pairingStarted(BluetoothDevicePair* pairer, const std::string& name, int status);
    void upsert(const BluetoothDeviceRecord& device);
    void finishPairing(int status);
    void setState(State state);
    void setDiscovered(std::vector<HeadphoneDevice> discovered);

    MainLoop& m_loop;
    BluetoothPairingStack& m_stack;
    BluetoothDevices& m_devices;

    State m_state;
    std::vector<HeadphoneDevice> m_discovered;
    std::function<void(const std::string&)> m_onPaired;
    std::function<void()> m_onStateChanged;
    std::function<void()> m_onDiscoveredChanged;

    std::unique_ptr<BluetoothInquiry> m_inquiry;
    // Bumped by every start and stop, so the time limit of an earlier search does nothing.
    std::uint64_t m_search = 0;
    std::unique_ptr<BluetoothDevicePair> m_pairer;
    std::optional<BluetoothDeviceRecord> m_pairingDevice;
    // The devices listed in discovered(), by address.
    std::map<std::string, BluetoothDeviceRecord> m_found;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace hovrin
