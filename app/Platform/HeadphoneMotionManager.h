#pragma once

#include <functional>
#include <optional>
#include <string>

namespace hovrin {

// Whether the user let the application read head motion. The numbers are the system's own;
// a value outside them can arrive and must be shown as unknown, not trusted.
enum class MotionAuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
};

struct Attitude {
    double yaw = 0;   // radians, positive when the head turns left
    double pitch = 0; // radians, positive when the head looks up
    double roll = 0;  // radians, positive when the head tilts right
};

// One update of the headphones' motion sensors.
struct DeviceMotion {
    double timestamp = 0; // seconds, on the clock the source reports
    Attitude attitude;
};

// A failure of the motion stream: a description a user can read, and the platform's name for
// what failed, its error domain and its code there (an errno value in the "errno" domain).
struct MotionError {
    std::string description;
    std::string domain;
    long long code = 0;
};

// Told when headphones that can report motion come and go. Calls may arrive on any thread.
class HeadphoneMotionManagerDelegate {
public:
    virtual ~HeadphoneMotionManagerDelegate() = default;
    virtual void headphoneMotionManagerDidConnect() = 0;
    virtual void headphoneMotionManagerDidDisconnect() = 0;
};

// The system's headphone motion manager: a stream of head attitudes and connection notices.
class HeadphoneMotionManager {
public:
    // Called on the main thread for every update: with a motion value, with an error, or (rarely)
    // with neither.
    using Handler = std::function<void(const std::optional<DeviceMotion>& motion,
                                       const std::optional<MotionError>& error)>;

    virtual ~HeadphoneMotionManager() = default;

    // Updates have been started and not stopped since. Main thread.
    virtual bool isDeviceMotionActive() const = 0;
    // Head motion is possible on this machine at all.
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual MotionAuthorizationStatus authorizationStatus() const = 0;

    // Starts delivering updates to `handler` through the main loop. Starting again while updates
    // run replaces the handler. Main thread.
    virtual void startDeviceMotionUpdates(Handler handler) = 0;
    // No update reaches the handler once this returns. Main thread.
    virtual void stopDeviceMotionUpdates() = 0;
    // How long updates may be held back and handed over several at once, each with its own
    // timestamp; 0, the default, hands each over as it comes. A waiting stream then wakes the
    // process a few times a second instead of once per sample. Main thread.
    virtual void setUpdateLatency(double seconds) { (void)seconds; }

    // Null clears it. Once this returns, the previous delegate is not called any more, so its
    // owner may go away. Main thread.
    virtual void setDelegate(HeadphoneMotionManagerDelegate* delegate) = 0;
};

} // namespace hovrin
