#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"

#include <memory>
#include <mutex>

namespace hovrin {

// A headphone motion manager driven by the test. Updates go through the main loop like the real
// ones, so nothing reaches the handler until the loop runs; connection notices are delivered on
// the calling thread, which may be any thread.
class SimulatedHeadphoneMotionManager : public HeadphoneMotionManager {
public:
    explicit SimulatedHeadphoneMotionManager(MainLoop& loop);
    ~SimulatedHeadphoneMotionManager() override;

    bool isDeviceMotionActive() const override;
    bool isDeviceMotionAvailable() const override;
    MotionAuthorizationStatus authorizationStatus() const override;
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override;
    void setDelegate(HeadphoneMotionManagerDelegate* delegate) override;
    // Recorded only: the test decides when updates arrive.
    void setUpdateLatency(double seconds) override { m_updateLatency = seconds; }

    void setAvailable(bool available);
    void setAuthorizationStatus(MotionAuthorizationStatus status);
    // For values the system does not define.
    void setAuthorizationStatus(int rawStatus);

    // Posts one update to the handler; it arrives only if updates still run when the loop gets
    // to it, as with the real manager.
    void deliver(std::optional<DeviceMotion> motion, std::optional<MotionError> error);
    void deliverMotion(const DeviceMotion& motion) { deliver(motion, std::nullopt); }
    void deliverError(std::string description, std::string domain = "sim", long long code = 0) {
        deliver(std::nullopt, MotionError{std::move(description), std::move(domain), code});
    }

    // Any thread.
    void connect();
    void disconnect();

    int startCalls() const { return m_startCalls; }
    int stopCalls() const { return m_stopCalls; }
    double updateLatency() const { return m_updateLatency; }
    bool hasDelegate() const;

private:
    // Shared with posted updates, which may outlive the manager.
    struct Stream {
        bool alive = true;
        bool active = false;
        Handler handler;
    };

    MainLoop& m_loop;
    std::shared_ptr<Stream> m_stream = std::make_shared<Stream>();
    bool m_available = true;
    int m_status = static_cast<int>(MotionAuthorizationStatus::authorized);
    int m_startCalls = 0;
    int m_stopCalls = 0;
    double m_updateLatency = 0;

    mutable std::mutex m_delegateMutex;
    HeadphoneMotionManagerDelegate* m_delegate = nullptr;
};

} // namespace hovrin
