/*
 * Sits between the headphone motion manager and the controller's three callbacks. Motion updates
 * pass through handleUpdate(), which sends on either an error or a sample; connection notices
 * arrive through the delegate methods and are posted to the main loop first. Every deferred or
 * stored callback holds m_lifetime weakly and checks it before touching the service. m_lifetime is
 * declared last and so destroyed first, which means callbacks arriving while the manager is torn
 * down find it expired.
 */
#include "app/Services/HeadphoneMotionService.h"

#include "app/Platform/Diagnostics.h"

#include <string>
#include <utility>

namespace hovrin {

HeadphoneMotionService::HeadphoneMotionService(MainLoop& loop,
                                               std::unique_ptr<HeadphoneMotionManager> manager)
    : m_loop(loop), m_manager(std::move(manager)) {
    // Done in the body, when all members are already initialised, since a notice may arrive from
    // now on. The manager must not be null.
    m_manager->setDelegate(this);
}

HeadphoneMotionService::~HeadphoneMotionService() {
    // Waits for a notice in flight on another thread, so none reaches a half-destroyed service.
    m_manager->setDelegate(nullptr);
}

std::string_view HeadphoneMotionService::authorizationText(MotionAuthorizationStatus status) {
    switch (status) {
    case MotionAuthorizationStatus::notDetermined:
        return "not asked yet";
    case MotionAuthorizationStatus::restricted:
        return "restricted";
    case MotionAuthorizationStatus::denied:
        return "denied";
    case MotionAuthorizationStatus::authorized:
        return "allowed";
    }
    // Reached only by a value outside the four listed, such as one a newer system might report.
    return "unknown";
}

void HeadphoneMotionService::start() {
    if (!m_manager->isDeviceMotionActive()) {
        startUpdates();
    }
}

void HeadphoneMotionService::stop() {
    if (!m_manager->isDeviceMotionActive()) {
        return;
    }
    Diagnostics::log().notice("Stopping headphone motion");
    m_manager->stopDeviceMotionUpdates();
}

void HeadphoneMotionService::restart() {
    // Stops without the check that stop() makes, and without its log line.
    m_manager->stopDeviceMotionUpdates();
    m_loop.after(restartDelay, [this, lifetime = std::weak_ptr<int>(m_lifetime)] {
        if (lifetime.lock()) {
            // Calls startUpdates() directly, so the active check in start() does not apply here.
            startUpdates();
        }
    });
}

void HeadphoneMotionService::startUpdates() {
    std::string line = "Starting headphone motion (available: ";
    line += m_manager->isDeviceMotionAvailable() ? "true" : "false";
    line += ", auth: ";
    line += authorizationText(m_manager->authorizationStatus());
    line += ")";
    Diagnostics::log().notice(line);

    m_manager->startDeviceMotionUpdates(
        [this, lifetime = std::weak_ptr<int>(m_lifetime)](const std::optional<DeviceMotion>& motion,
                                                          const std::optional<MotionError>& error) {
            if (lifetime.lock()) {
                handleUpdate(motion, error);
            }
        });
}

void HeadphoneMotionService::handleUpdate(const std::optional<DeviceMotion>& motion,
                                          const std::optional<MotionError>& error) {
    // An error takes precedence: motion delivered together with one is not passed on.
    if (error) {
        // One of the few messages meant for the plain system log rather than the app category.
        Diagnostics::systemLog().error("Headphone motion error: " + error->description);
        if (onError) {
            onError(*error);
        }
        return;
    }
    // With no onSample set the update is dropped, not kept for later. Timestamp and angles are
    // passed on unchanged.
    if (motion && onSample) {
        onSample(MotionSample{motion->timestamp, motion->attitude.yaw, motion->attitude.pitch,
                              motion->attitude.roll});
    }
}

// Notices may come from another thread, so both the lifetime and the callback are looked at only
// inside the posted work, on the main loop. A callback set before that work runs still gets the
// notice.
void HeadphoneMotionService::postConnectionChange(bool connected) {
    m_loop.post([this, connected, lifetime = std::weak_ptr<int>(m_lifetime)] {
        if (lifetime.lock() && onConnectionChange) {
            onConnectionChange(connected);
        }
    });
}

void HeadphoneMotionService::headphoneMotionManagerDidConnect() {
    Diagnostics::log().notice("Headphone motion: headphones connected");
    postConnectionChange(true);
}

void HeadphoneMotionService::headphoneMotionManagerDidDisconnect() {
    Diagnostics::log().notice("Headphone motion: headphones disconnected");
    postConnectionChange(false);
}

} // namespace hovrin
