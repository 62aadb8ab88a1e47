/*
 * Passes scripted motion updates through the main loop and connection notices straight to the
 * delegate. The handler and its flags live in a shared Stream, which posted updates hold on to, so
 * an update that runs after the manager is gone finds alive false and does nothing. The delegate
 * pointer has its own mutex because notices may come from any thread.
 */
#include "app/Platform/sim/SimulatedHeadphoneMotionManager.h"

#include <utility>

namespace hovrin {

SimulatedHeadphoneMotionManager::SimulatedHeadphoneMotionManager(MainLoop& loop) : m_loop(loop) {}

SimulatedHeadphoneMotionManager::~SimulatedHeadphoneMotionManager() {
    m_stream->alive = false;
}

bool SimulatedHeadphoneMotionManager::isDeviceMotionActive() const {
    return m_stream->active;
}

bool SimulatedHeadphoneMotionManager::isDeviceMotionAvailable() const {
    return m_available;
}

MotionAuthorizationStatus SimulatedHeadphoneMotionManager::authorizationStatus() const {
    // A raw status set by the test passes through unchecked, so the result may match no named
    // enumerator.
    return static_cast<MotionAuthorizationStatus>(m_status);
}

void SimulatedHeadphoneMotionManager::startDeviceMotionUpdates(Handler handler) {
    // Counts each call, even when updates already run; the new handler then replaces the old one.
    ++m_startCalls;
    m_stream->handler = std::move(handler);
    m_stream->active = true;
}

void SimulatedHeadphoneMotionManager::stopDeviceMotionUpdates() {
    ++m_stopCalls;
    m_stream->active = false;
    // Dropping the handler also releases whatever it captured.
    m_stream->handler = nullptr;
}

void SimulatedHeadphoneMotionManager::setDelegate(HeadphoneMotionManagerDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

bool SimulatedHeadphoneMotionManager::hasDelegate() const {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate != nullptr;
}

void SimulatedHeadphoneMotionManager::setAvailable(bool available) {
    m_available = available;
}

void SimulatedHeadphoneMotionManager::setAuthorizationStatus(MotionAuthorizationStatus status) {
    m_status = static_cast<int>(status);
}

void SimulatedHeadphoneMotionManager::setAuthorizationStatus(int rawStatus) {
    m_status = rawStatus;
}

void SimulatedHeadphoneMotionManager::deliver(std::optional<DeviceMotion> motion,
                                              std::optional<MotionError> error) {
    // State is checked when the loop runs the update, not when it is posted. If updates are
    // stopped and started again in between, the pending update goes to the new handler.
    m_loop.post([stream = m_stream, motion = std::move(motion), error = std::move(error)] {
        if (stream->alive && stream->active && stream->handler) {
            // A copy, so a handler that stops or restarts updates does not destroy itself.
            Handler handler = stream->handler;
            handler(motion, error);
        }
    });
}

// The delegate must not call setDelegate() or hasDelegate() from inside the notice, since the
// mutex it would wait for is already held by this thread.
void SimulatedHeadphoneMotionManager::connect() {
    // Held across the call so that setDelegate(nullptr) waits for a notice in flight.
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) {
        m_delegate->headphoneMotionManagerDidConnect();
    }
}

void SimulatedHeadphoneMotionManager::disconnect() {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) {
        m_delegate->headphoneMotionManagerDidDisconnect();
    }
}

} // namespace hovrin
