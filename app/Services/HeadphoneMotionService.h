#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"
#include "core/MotionSample.h"

#include <functional>
#include <memory>
#include <string_view>

namespace hovrin {

// Turns the headphone motion manager's updates into MotionSamples for the controller, and
// passes on its errors and connection notices. Every callback runs on the main thread.
class HeadphoneMotionService : private HeadphoneMotionManagerDelegate {
public:
    // How long restart() waits before starting again: long enough for the system to let go of
    // the previous stream.
    static constexpr double restartDelay = 0.3;

    HeadphoneMotionService(MainLoop& loop, std::unique_ptr<HeadphoneMotionManager> manager);
    ~HeadphoneMotionService() override;

    HeadphoneMotionService(const HeadphoneMotionService&) = delete;
    HeadphoneMotionService& operator=(const HeadphoneMotionService&) = delete;

    // The controller reads isDeviceMotionActive, isDeviceMotionAvailable and
    // authorizationStatus from here.
    HeadphoneMotionManager& manager() const { return *m_manager; }

    // Starts updates unless they already run.
    void start();
    // Stops updates if they run; otherwise does nothing, not even log.
    void stop();
    // Stops at once, then starts again after restartDelay whatever happens in between.
    void restart();

    // The authorization as the log and the diagnostics show it.
    static std::string_view authorizationText(MotionAuthorizationStatus status);

    std::function<void(const MotionSample&)> onSample;
    std::function<void(bool connected)> onConnectionChange;
    std::function<void(const MotionError&)> onError;

private:
    void startUpdates();
    void handleUpdate(const std::optional<DeviceMotion>& motion,
                      const std::optional<MotionError>& error);
    void postConnectionChange(bool connected);

    void headphoneMotionManagerDidConnect() override;
    void headphoneMotionManagerDidDisconnect() override;

    MainLoop& m_loop;
    std::unique_ptr<HeadphoneMotionManager> m_manager;
    // Work left on the loop holds this weakly and does nothing once the service is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace hovrin
