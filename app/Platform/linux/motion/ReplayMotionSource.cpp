#include "app/Platform/linux/motion/ReplayMotionSource.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace hovrin {

struct ReplayMotionSource::Playback {
    MainLoop& loop;
    std::vector<MotionSample> samples;
    bool alive = true;
    bool active = false;
    bool connected = false;
    // Bumped by every start and stop, so timers of an earlier run see they are stale.
    std::uint64_t generation = 0;
    std::size_t next = 0;
    double startedAt = 0;
    double latency = 0;
    std::optional<double> lastDelivery;
    Handler handler;

    std::mutex delegateMutex;
    HeadphoneMotionManagerDelegate* delegate = nullptr;

    Playback(MainLoop& mainLoop, std::vector<MotionSample> trace)
        : loop(mainLoop), samples(std::move(trace)) {}

    double dueTime(std::size_t index) const {
        return startedAt + (samples[index].timestamp - samples.front().timestamp);
    }
};

ReplayMotionSource::ReplayMotionSource(MainLoop& loop, std::vector<MotionSample> samples)
    : m_playback(std::make_shared<Playback>(loop, std::move(samples))) {}

ReplayMotionSource::~ReplayMotionSource() {
    m_playback->alive = false;
    m_playback->handler = nullptr;
}

bool ReplayMotionSource::isDeviceMotionActive() const {
    return m_playback->active;
}

std::size_t ReplayMotionSource::sampleCount() const {
    return m_playback->samples.size();
}

void ReplayMotionSource::setDelegate(HeadphoneMotionManagerDelegate* delegate) {
    std::lock_guard lock(m_playback->delegateMutex);
    m_playback->delegate = delegate;
}

void ReplayMotionSource::startDeviceMotionUpdates(Handler handler) {
    Playback& playback = *m_playback;
    playback.handler = std::move(handler);
    if (playback.active) {
        return;
    }
    playback.active = true;
    ++playback.generation;
    playback.next = 0;
    playback.startedAt = playback.loop.now();
    playback.lastDelivery.reset();
    announce(playback, true);
    scheduleNext(m_playback, playback.generation);
}

void ReplayMotionSource::stopDeviceMotionUpdates() {
    // Headphones do not leave the head because updates stop: the connection stays as it is
    // until the trace runs out.
    m_playback->active = false;
    ++m_playback->generation;
    m_playback->handler = nullptr;
}

void ReplayMotionSource::setUpdateLatency(double seconds) {
    const double latency = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    Playback& playback = *m_playback;
    if (latency == playback.latency) {
        return;
    }
    playback.latency = latency;
    // The timer set under the old latency may be far off or too soon: set it again.
    if (playback.active) {
        ++playback.generation;
        scheduleNext(m_playback, playback.generation);
    }
}

void ReplayMotionSource::announce(Playback& playback, bool connected) {
    if (playback.connected == connected) {
        return;
    }
    playback.connected = connected;
    std::lock_guard lock(playback.delegateMutex);
    if (playback.delegate) {
        if (connected) {
            playback.delegate->headphoneMotionManagerDidConnect();
        } else {
            playback.delegate->headphoneMotionManagerDidDisconnect();
        }
    }
}

void ReplayMotionSource::scheduleNext(const std::shared_ptr<Playback>& playback,
                                      std::uint64_t generation) {
    if (playback->next >= playback->samples.size()) {
        announce(*playback, false);
        return;
    }
    double at = playback->dueTime(playback->next);
    if (playback->latency > 0 && playback->lastDelivery) {
        at = std::max(at, *playback->lastDelivery + playback->latency);
    }
    const double delay = std::clamp(at - playback->loop.now(), 0.0, longestWait);
    playback->loop.after(delay, [weak = std::weak_ptr<Playback>(playback), generation] {
        if (const auto locked = weak.lock()) {
            deliverDue(locked, generation);
        }
    });
}

void ReplayMotionSource::deliverDue(const std::shared_ptr<Playback>& playback,
                                    std::uint64_t generation) {
    // A loop that fell behind gets every sample that is due by now, in order, in one go.
    constexpr double slack = 1e-9;
    if (!playback->alive || playback->generation != generation) {
        return; // a timer of an earlier run or latency
    }
    if (playback->next < playback->samples.size() &&
        playback->dueTime(playback->next) > playback->loop.now() + slack) {
        // One of the waits of a long gap: nothing is due yet.
        scheduleNext(playback, generation);
        return;
    }
    playback->lastDelivery = playback->loop.now();
    while (playback->alive && playback->generation == generation &&
           playback->next < playback->samples.size() &&
           playback->dueTime(playback->next) <= playback->loop.now() + slack) {
        const MotionSample& sample = playback->samples[playback->next++];
        if (playback->handler) {
            // A copy: the handler may stop updates, which drops the stored one.
            Handler handler = playback->handler;
            handler(DeviceMotion{sample.timestamp, {sample.yaw, sample.pitch, sample.roll}},
                    std::nullopt);
        }
    }
    if (playback->alive && playback->generation == generation) {
        scheduleNext(playback, generation);
    }
}

} // namespace hovrin
