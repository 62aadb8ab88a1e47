#pragma once

#include "app/Platform/HeadphoneMotionManager.h"

namespace hovrin {

// No head motion at all: what HOVRIN_MOTION_SOURCE=none asks for, and what an unusable setting
// falls back to. Starting updates does nothing.
class NoMotionSource : public HeadphoneMotionManager {
public:
    bool isDeviceMotionActive() const override { return false; }
    bool isDeviceMotionAvailable() const override { return false; }
    // Linux has no permission for head motion; "unavailable" is the whole story.
    MotionAuthorizationStatus authorizationStatus() const override {
        return MotionAuthorizationStatus::authorized;
    }
    void startDeviceMotionUpdates(Handler) override {}
    void stopDeviceMotionUpdates() override {}
    void setDelegate(HeadphoneMotionManagerDelegate*) override {}
};

} // namespace hovrin
