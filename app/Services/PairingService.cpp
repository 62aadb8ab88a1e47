/*
 * Runs a Bluetooth inquiry and then one pairing, folding the outcome of both into a single State.
 * Inquiry reports pass a filter into m_found and the published list, and pair() accepts only
 * addresses held in m_found. Answers come back later from the stack and the loop, so each is
 * checked against the current search number, inquiry or pairer before it may change anything.
 * Changes to the state and the list go through setState and setDiscovered, which call the
 * listeners.
 */
#include "app/Services/PairingService.h"

#include "app/Services/BluetoothDeviceFilter.h"

#include <algorithm>
#include <utility>

namespace hovrin {

namespace {

// A missing and an empty name both become "device", so the messages built from it still read as
// sentences.
std::string displayName(const BluetoothDeviceRecord& device) {
    return device.name && !device.name->empty() ? *device.name : "device";
}

} // namespace

PairingService::PairingService(MainLoop& loop, BluetoothPairingStack& stack,
                               BluetoothDevices& devices)
    : m_loop(loop), m_stack(stack), m_devices(devices) {}

PairingService::~PairingService() {
    // The inquiry and the pairing go before the rest of the service, so they cannot call a
    // half-destroyed delegate.
    m_pairer.reset();
    m_inquiry.reset();
}

void PairingService::setOnPaired(std::function<void(const std::string&)> onPaired) {
    m_onPaired = std::move(onPaired);
}

void PairingService::setOnStateChanged(std::function<void()> onChanged) {
    m_onStateChanged = std::move(onChanged);
}

void PairingService::setOnDiscoveredChanged(std::function<void()> onChanged) {
    m_onDiscoveredChanged = std::move(onChanged);
}

void PairingService::startSearch() {
    // Drops the previous inquiry first; if a search was running, listeners see idle before the new
    // search reports anything.
    stopSearch();
    m_found.clear();
    setDiscovered({});
    auto inquiry = m_stack.createInquiry(*this);
    if (!inquiry) {
        setState(State::failed("Bluetooth is unavailable."));
        return;
    }
    m_inquiry = std::move(inquiry);
    const std::uint64_t search = ++m_search;
    m_inquiry->start([this, search](int status) { searchStarted(search, status); });
}

void PairingService::searchStarted(std::uint64_t search, int status) {
    if (search != m_search || !m_inquiry) {
        return;
    }
    if (status != 0) {
        // Retires the number along with the inquiry, so nothing else belonging to the failed
        // search can match.
        ++m_search;
        m_inquiry.reset();
        setState(State::failed("Couldn't start searching. Make sure Bluetooth is on. (" +
                               std::to_string(status) + ")"));
        return;
    }
    setState(State::searching());
    // The timer is not cancelled when the search or the service ends. The weak pointer is
    // therefore tested before any member is touched, and the number then tells whether this search
    // is still the current one.
    m_loop.after(searchSeconds, [this, search, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock()) {
            searchTimedOut(search);
        }
    });
}

void PairingService::searchTimedOut(std::uint64_t search) {
    if (search != m_search || !m_inquiry) {
        return;
    }
    // Our own limit counts as the search ending by itself: results stay listed.
    m_inquiry->stop();
    m_inquiry.reset();
    ++m_search;
    if (m_state.kind() == State::Kind::searching) {
        setState(State::idle());
    }
}

// Leaves m_found and the listed devices alone, so they can still be paired afterwards. The number
// goes up even without an inquiry, and a failed, pairing or paired state stays as it is.
void PairingService::stopSearch() {
    if (m_inquiry) {
        m_inquiry->stop();
        m_inquiry.reset();
    }
    ++m_search;
    if (m_state.kind() == State::Kind::searching) {
        setState(State::idle());
    }
}

void PairingService::inquiryDeviceFound(BluetoothInquiry& sender,
                                        const BluetoothDeviceRecord& device) {
    // Reports from an inquiry that has since been replaced or dropped do not match and are
    // ignored.
    if (&sender == m_inquiry.get()) {
        upsert(device);
    }
}

void PairingService::inquiryDeviceNameUpdated(BluetoothInquiry& sender,
                                              const BluetoothDeviceRecord& device) {
    if (&sender == m_inquiry.get()) {
        upsert(device);
    }
}

// Counts only once the search has been confirmed. The status and the aborted flag are not looked
// at: however the inquiry ended, the state becomes idle and the results stay.
void PairingService::inquiryComplete(BluetoothInquiry& sender, int, bool) {
    if (&sender != m_inquiry.get() || m_state.kind() != State::Kind::searching) {
        return;
    }
    m_inquiry.reset();
    ++m_search;
    setState(State::idle());
}

// Serves both first sightings and name updates. A device without an address is skipped, because
// the address is the key pair() looks up.
void PairingService::upsert(const BluetoothDeviceRecord& device) {
    if (!BluetoothDeviceFilter::isHeadphoneLike(device) || !device.address ||
        device.address->empty()) {
        return;
    }
    const std::string& address = *device.address;
    // Stored even if the visible model turns out unchanged, so pair() works from the latest
    // record.
    m_found[address] = device;
    HeadphoneDevice model = BluetoothDeviceFilter::model(device);
    // The change is made on a copy, because setDiscovered compares old and new to decide whether
    // to notify. Replacing an entry in place keeps its position in the list.
    std::vector<HeadphoneDevice> discovered = m_discovered;
    const auto existing =
        std::find_if(discovered.begin(), discovered.end(),
                     [&](const HeadphoneDevice& entry) { return entry.id == model.id; });
    if (existing != discovered.end()) {
        *existing = std::move(model);
    } else {
        discovered.push_back(std::move(model));
    }
    setDiscovered(std::move(discovered));
}

void PairingService::pair(const std::string& address) {
    const auto found = m_found.find(address);
    if (found == m_found.end()) {
        return;
    }
    // A copy, since stopSearch may run the state listener, and a listener that starts a new search
    // empties m_found.
    const BluetoothDeviceRecord device = found->second;
    stopSearch();
    const std::string name = displayName(device);
    // A pairing still running is replaced; dropping it cancels it.
    m_pairer.reset();
    m_pairingDevice.reset();
    auto pairer = m_stack.createPairing(address, *this);
    if (!pairer) {
        setState(State::failed("Couldn't pair with " + name + "."));
        return;
    }
    m_pairer = std::move(pairer);
    m_pairingDevice = device;
    setState(State::pairing(name));
    // Serves only as an identity: pairingStarted compares it with the current pairer and never
    // dereferences it, so it may outlive the object.
    BluetoothDevicePair* started = m_pairer.get();
    m_pairer->start([this, started, name](int status) { pairingStarted(started, name, status); });
}

// Only a failure to start is handled here. Status 0 means the pairing is under way, and its result
// arrives through pairingFinished.
void PairingService::pairingStarted(BluetoothDevicePair* pairer, const std::string& name,
                                    int status) {
    if (pairer != m_pairer.get() || status == 0) {
        return;
    }
    m_pairer.reset();
    m_pairingDevice.reset();
    setState(State::failed("Couldn't pair with " + name + ". (" + std::to_string(status) + ")"));
}

void PairingService::pairingUserConfirmationRequest(BluetoothDevicePair& sender,
                                                    std::optional<std::uint32_t>) {
    // The stack only asks about the device of a pairing we started; the number is not shown.
    sender.replyUserConfirmation(&sender == m_pairer.get());
}

void PairingService::pairingFinished(BluetoothDevicePair& sender, int status) {
    if (&sender == m_pairer.get()) {
        finishPairing(status);
    }
}

void PairingService::finishPairing(int status) {
    // Copied before the resets below, because the name and the address are still needed for the
    // messages and the connection.
    const std::optional<BluetoothDeviceRecord> device = m_pairingDevice;
    const std::string name = device ? displayName(*device) : "device";
    m_pairer.reset();
    m_pairingDevice.reset();
    // Success also needs a usable address; without one, even status 0 ends in the failed state.
    if (status == 0 && device && device->address && !device->address->empty()) {
        const std::string address = *device->address;
        // Paired headphones are meant to be used at once; the outcome is not reported.
        m_devices.openConnection(address, [](int) {});
        setState(State::paired(name));
        if (m_onPaired) {
            m_onPaired(address);
        }
        return;
    }
    setState(State::failed("Pairing with " + name + " failed (" + std::to_string(status) +
                           "). Put the case in pairing mode and try again."));
}

// The new value is in place before the listener runs, so state() already returns it there. Setting
// an equal state is silent: two failures with the same text notify once, while a different status
// number in the text notifies again.
void PairingService::setState(State state) {
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    if (m_onStateChanged) {
        m_onStateChanged();
    }
}

// A device reported again with nothing visible changed gives an equal list and no notification.
void PairingService::setDiscovered(std::vector<HeadphoneDevice> discovered) {
    if (discovered == m_discovered) {
        return;
    }
    m_discovered = std::move(discovered);
    if (m_onDiscoveredChanged) {
        m_onDiscoveredChanged();
    }
}

} // namespace hovrin
