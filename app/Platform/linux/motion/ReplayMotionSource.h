#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"
#include "core/MotionSample.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace hovrin {

// Plays a recorded trace as if headphones were sending it: once updates start, sample k arrives
// at start + (t_k - t_0) on the main loop, with the timestamp of the file. The headphones
// "connect" when playing starts and "disconnect" after the last sample; starting again after
// a stop plays the trace from its beginning.
class ReplayMotionSource : public HeadphoneMotionManager {
public:
    // The longest single wait asked of the loop. Qt counts a timer's milliseconds in an int, so
    // a gap of 2^31 ms (about 25 days) or more would be refused and playback would stop for
    // good; a longer gap is waited out an hour at a time.
    static constexpr double longestWait = 3600;

    ReplayMotionSource(MainLoop& loop, std::vector<MotionSample> samples);
    ~ReplayMotionSource() override;

    ReplayMotionSource(const ReplayMotionSource&) = delete;
    ReplayMotionSource& operator=(const ReplayMotionSource&) = delete;

    bool isDeviceMotionActive() const override;
    bool isDeviceMotionAvailable() const override { return true; }
    // Linux has no permission for head motion.
    MotionAuthorizationStatus authorizationStatus() const override {
        return MotionAuthorizationStatus::authorized;
    }
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override;
    void setDelegate(HeadphoneMotionManagerDelegate* delegate) override;
    // With a latency, due samples are handed over together, at most that long after their time.
    void setUpdateLatency(double seconds) override;

    std::size_t sampleCount() const;

private:
    struct Playback;

    static void scheduleNext(const std::shared_ptr<Playback>& playback, std::uint64_t generation);
    static void deliverDue(const std::shared_ptr<Playback>& playback, std::uint64_t generation);
    static void announce(Playback& playback, bool connected);

    // Shared with the timers on the loop, which may fire after the source is gone.
    std::shared_ptr<Playback> m_playback;
};

} // namespace hovrin
