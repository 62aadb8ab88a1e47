/*
 * Plays the system's side of device searches and pairings, one step per call from the test. The
 * caller owns each inquiry or pairing, while the stack keeps a bare pointer to the latest of each,
 * which the object's destructor clears. A phase in each object decides which events it can take:
 * start() only stores the handler, a complete...Start() call then runs it, and delegate events
 * follow only after a start with status 0. Phases change before callbacks run, because a callback
 * may destroy the object.
 */
#include "app/Platform/sim/SimulatedBluetoothPairingStack.h"

#include <cassert>
#include <utility>

namespace hovrin {

// Starts once at most: a second start(), or one after stop(), is ignored and its handler dropped.
class SimulatedBluetoothPairingStack::Inquiry : public BluetoothInquiry {
public:
    enum class Phase { created, starting, running, ended };

    Inquiry(SimulatedBluetoothPairingStack& stack, BluetoothInquiryDelegate& delegate)
        : m_stack(stack), m_delegate(delegate) {}

    ~Inquiry() override {
        end(true);
        // An older inquiry may be destroyed after a newer one was made; the check keeps it from
        // clearing the pointer to the newer one.
        if (m_stack.m_inquiry == this) {
            m_stack.m_inquiry = nullptr;
        }
    }

    void start(StartHandler started) override {
        if (m_phase != Phase::created) {
            return;
        }
        m_phase = Phase::starting;
        m_started = std::move(started);
    }

    void stop() override { end(true); }

    // Marks the search over; counts it as stopped when the caller ended it.
    void end(bool byCaller) {
        // Only a search that was started and hasn't ended counts. As the phase then becomes ended,
        // stop() followed by destruction adds 1, not 2. One stopped while still starting never
        // gets its start handler called.
        if (byCaller && (m_phase == Phase::starting || m_phase == Phase::running)) {
            ++m_stack.m_inquiriesStopped;
        }
        m_phase = Phase::ended;
    }

    SimulatedBluetoothPairingStack& m_stack;
    BluetoothInquiryDelegate& m_delegate;
    Phase m_phase = Phase::created;
    StartHandler m_started;
};

// Has no stop call: destroying the object is how a pairing is cancelled.
class SimulatedBluetoothPairingStack::Pair : public BluetoothDevicePair {
public:
    enum class Phase { created, starting, pairing, finished };

    Pair(SimulatedBluetoothPairingStack& stack, std::string address,
         BluetoothDevicePairDelegate& delegate)
        : m_stack(stack), m_address(std::move(address)), m_delegate(delegate) {}

    ~Pair() override {
        // A pairing that was never started, failed to start or already finished isn't a
        // cancellation.
        if (m_phase == Phase::starting || m_phase == Phase::pairing) {
            ++m_stack.m_pairingsCancelled;
        }
        if (m_stack.m_pair == this) {
            m_stack.m_pair = nullptr;
        }
    }

    void start(StartHandler started) override {
        if (m_phase != Phase::created) {
            return;
        }
        m_phase = Phase::starting;
        m_started = std::move(started);
    }

    void replyUserConfirmation(bool accept) override {
        // Only the first reply to a request counts; replies with no request open are ignored.
        if (m_awaitingReply) {
            m_awaitingReply = false;
            m_reply = accept;
        }
    }

    SimulatedBluetoothPairingStack& m_stack;
    std::string m_address;
    BluetoothDevicePairDelegate& m_delegate;
    Phase m_phase = Phase::created;
    StartHandler m_started;
    bool m_awaitingReply = false;
    std::optional<bool> m_reply;
};

SimulatedBluetoothPairingStack::~SimulatedBluetoothPairingStack() {
    // The port's rule: what the stack made must not outlive it.
    assert(m_inquiry == nullptr && m_pair == nullptr);
}

std::unique_ptr<BluetoothInquiry>
SimulatedBluetoothPairingStack::createInquiry(BluetoothInquiryDelegate& delegate) {
    if (!m_available) {
        return nullptr;
    }
    auto inquiry = std::make_unique<Inquiry>(*this, delegate);
    m_inquiry = inquiry.get();
    ++m_inquiriesCreated;
    return inquiry;
}

std::unique_ptr<BluetoothDevicePair>
SimulatedBluetoothPairingStack::createPairing(const std::string& address,
                                              BluetoothDevicePairDelegate& delegate) {
    // Refusal is checked per address, while switching availability off blocks pairings as well as
    // inquiries.
    if (!m_available || m_refused.count(address) != 0) {
        return nullptr;
    }
    auto pair = std::make_unique<Pair>(*this, address, delegate);
    m_pair = pair.get();
    ++m_pairingsCreated;
    return pair;
}

bool SimulatedBluetoothPairingStack::inquiryStartWaiting() const {
    return m_inquiry && m_inquiry->m_phase == Inquiry::Phase::starting;
}

bool SimulatedBluetoothPairingStack::inquiryRunning() const {
    return m_inquiry && m_inquiry->m_phase == Inquiry::Phase::running;
}

bool SimulatedBluetoothPairingStack::completeInquiryStart(int status) {
    if (!inquiryStartWaiting()) {
        return false;
    }
    // Set before the handler runs, so a handler that stops the inquiry after a good start is
    // counted as a stop, while one that destroys it after a failed start is not.
    m_inquiry->m_phase = status == 0 ? Inquiry::Phase::running : Inquiry::Phase::ended;
    // The handler may destroy the inquiry, so it is moved out first.
    auto started = std::move(m_inquiry->m_started);
    if (started) {
        started(status);
    }
    return true;
}

bool SimulatedBluetoothPairingStack::reportFound(const BluetoothDeviceRecord& device) {
    if (!inquiryRunning()) {
        return false;
    }
    m_inquiry->m_delegate.inquiryDeviceFound(*m_inquiry, device);
    return true;
}

bool SimulatedBluetoothPairingStack::reportNameUpdated(const BluetoothDeviceRecord& device) {
    if (!inquiryRunning()) {
        return false;
    }
    m_inquiry->m_delegate.inquiryDeviceNameUpdated(*m_inquiry, device);
    return true;
}

bool SimulatedBluetoothPairingStack::endInquiry(int status, bool aborted) {
    if (!inquiryRunning()) {
        return false;
    }
    // Ended with false because the search finished by itself: it doesn't add to
    // m_inquiriesStopped, even if the delegate destroys the inquiry during the call.
    m_inquiry->end(false);
    m_inquiry->m_delegate.inquiryComplete(*m_inquiry, status, aborted);
    return true;
}

std::optional<std::string> SimulatedBluetoothPairingStack::pairingAddress() const {
    if (!m_pair) {
        return std::nullopt;
    }
    return m_pair->m_address;
}

bool SimulatedBluetoothPairingStack::pairingStartWaiting() const {
    return m_pair && m_pair->m_phase == Pair::Phase::starting;
}

bool SimulatedBluetoothPairingStack::completePairingStart(int status) {
    if (!pairingStartWaiting()) {
        return false;
    }
    // A non-zero status goes straight to finished, so destroying the pairing afterwards doesn't
    // count as cancelled.
    m_pair->m_phase = status == 0 ? Pair::Phase::pairing : Pair::Phase::finished;
    auto started = std::move(m_pair->m_started);
    if (started) {
        started(status);
    }
    return true;
}

// Nothing is returned in three cases: no pairing is under way, the delegate didn't reply during
// the call, or it destroyed the pairing.
std::optional<bool>
SimulatedBluetoothPairingStack::requestConfirmation(std::optional<std::uint32_t> numericValue) {
    if (!m_pair || m_pair->m_phase != Pair::Phase::pairing) {
        return std::nullopt;
    }
    Pair& pair = *m_pair;
    pair.m_awaitingReply = true;
    // Clears the answer to an earlier request. Without this, a second request left unanswered
    // would return the first one's reply.
    pair.m_reply.reset();
    pair.m_delegate.pairingUserConfirmationRequest(pair, numericValue);
    // The delegate may have destroyed the pairing, so only its address is compared before anything
    // in it is read.
    if (m_pair != &pair) {
        return std::nullopt;
    }
    return pair.m_reply;
}

bool SimulatedBluetoothPairingStack::finishPairing(int status) {
    if (!m_pair || m_pair->m_phase != Pair::Phase::pairing) {
        return false;
    }
    // Marked finished first, so a delegate that destroys the pairing in the callback doesn't raise
    // m_pairingsCancelled.
    m_pair->m_phase = Pair::Phase::finished;
    m_pair->m_delegate.pairingFinished(*m_pair, status);
    return true;
}

} // namespace hovrin
