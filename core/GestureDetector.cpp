#include "core/GestureDetector.h"

#include "core/AngleMath.h"
#include "core/HeadMotionLimits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hovrin {

namespace {

// Dropped poses are only moved out once there are at least this many.
constexpr std::size_t compactAfter = 128;

// Whether the turn from one reading to the next is faster than any head turns. Readings that
// do not advance in time are the gap rule's business.
bool isGlitch(double dt, double dYaw, double dPitch, double dRoll) {
    using HeadMotionLimits::isPossibleTurn;
    return dt > 0 &&
           !(isPossibleTurn(dYaw, dt) && isPossibleTurn(dPitch, dt) && isPossibleTurn(dRoll, dt));
}

} // namespace

GestureDetector::GestureDetector(const GestureSettings& s) : settings(s) {
    // 1.5 s at 100 Hz is 150 poses, plus as many dropped before they are moved out; reserving
    // past that keeps the hot path allocation-free.
    m_history.reserve(512);
    m_suffix.reserve(512);
}

std::optional<GestureEvent> GestureDetector::process(const MotionSample& sample,
                                                     HeadGestureSet enabled) {
    if (!HeadMotionLimits::isPossibleAttitude(sample)) {
        clearHistory();
        m_lastReading.reset();
        return std::nullopt;
    }
    const double now = sample.timestamp;
    const double rawYaw = AngleMath::degrees(sample.yaw);
    const double pitch = AngleMath::degrees(sample.pitch);
    const double roll = AngleMath::degrees(sample.roll);

    // The glitch becomes the reading the next one is measured from, so a lone spike costs the
    // sample after it too, while a real step (a tracker recentred) lets the stream go on.
    const std::optional<Reading> previous =
        std::exchange(m_lastReading, {{now, rawYaw, pitch, roll}});
    if (previous &&
        isGlitch(now - previous->t, AngleMath::wrappedDeltaDegrees(rawYaw, previous->yaw),
                 AngleMath::wrappedDeltaDegrees(pitch, previous->pitch),
                 AngleMath::wrappedDeltaDegrees(roll, previous->roll))) {
        clearHistory();
        return std::nullopt;
    }

    const std::span<const Pose> kept = poses();
    if (!kept.empty()) {
        const double newest = kept.back().t;
        if (!(now > newest) || now - newest > maxGap)
            clearHistory();
    }
    // Thinned: it would change the poses too little to matter, and the tilt baseline, which
    // follows per sample, would run away with a dense stream.
    if (!poses().empty() && now - poses().back().t < minPoseSpacing)
        return std::nullopt;
    appendPose(now, rawYaw, pitch);

    const std::optional<GestureEvent> tiltEvent = updateTilt(roll, now, enabled);

    if (m_awaitingStill) {
        waitForStillness(now);
        return std::nullopt;
    }
    if (now < m_cooldownUntil)
        return std::nullopt;

    std::optional<GestureEvent> event;
    if (enabled.contains(HeadGesture::nod))
        event = detectNod(now);
    if (!event && enabled.contains(HeadGesture::shake))
        event = detectShake(now);
    if (!event)
        event = tiltEvent;

    if (event) {
        m_cooldownUntil = event->time + cooldownRange.take(settings.cooldown);
        m_awaitingStill = true;
        m_stillSince.reset();
        m_tiltCandidate.reset();
    }
    return event;
}

void GestureDetector::clearHistory() {
    m_history.clear();
    m_first = 0;
    m_lastRawYaw.reset();
}

void GestureDetector::appendPose(double t, double rawYaw, double pitch) {
    double yaw = rawYaw;
    if (m_lastRawYaw && !poses().empty())
        yaw = poses().back().yaw + AngleMath::wrappedDeltaDegrees(rawYaw, *m_lastRawYaw);
    m_lastRawYaw = rawYaw;
    m_history.push_back({t, yaw, pitch});
    trimHistory(t);
}

void GestureDetector::trimHistory(double now) {
    // Times rise through the history, so what is too old is a prefix.
    while (now - m_history[m_first].t > historySpan)
        ++m_first;
    if (m_first >= compactAfter && m_first >= m_history.size() - m_first) {
        m_history.erase(m_history.begin(),
                        m_history.begin() + static_cast<std::ptrdiff_t>(m_first));
        m_first = 0;
    }
}

void GestureDetector::waitForStillness(double time) {
    const std::span<const Pose> p = poses();
    const std::size_t n = p.size();
    if (n >= 2) {
        const Pose& a = p[n - 2];
        const Pose& b = p[n - 1];
        if (b.t > a.t) {
            const double speed =
                std::max(std::abs(b.yaw - a.yaw), std::abs(b.pitch - a.pitch)) / (b.t - a.t);
            if (speed >= stillSpeed) {
                m_stillSince.reset();
                return;
            }
        }
    }
    if (!m_stillSince)
        m_stillSince = time;
    if (time - *m_stillSince < stillHold)
        return;
    m_awaitingStill = false;
    m_stillSince.reset();
    // The next nod or shake is built only from poses after the rest.
    m_first = m_history.size() - 1;
}

std::optional<GestureEvent> GestureDetector::detectNod(double now) {
    const std::span<const Pose> p = poses();
    const std::size_t n = p.size();
    if (n < 3)
        return std::nullopt;
    // Starts older than the window are never taken, so the search begins at the oldest that
    // is not.
    const std::size_t lo = static_cast<std::size_t>(
        std::partition_point(p.begin(), p.end(),
                             [&](const Pose& q) { return !(now - q.t <= settings.nodWindow); }) -
        p.begin());
    if (lo + 3 > n)
        return std::nullopt;

    // One backward pass gives every start what it needs, so the search is linear, not
    // quadratic, in the window's length.
    m_suffix.resize(n - 2 - lo);
    double yawMax = p[n - 1].yaw, yawMin = p[n - 1].yaw;
    double pitchMax = p[n - 2].pitch, pitchMin = p[n - 2].pitch;
    std::size_t pitchMaxAt = n - 2, pitchMinAt = n - 2;
    double speed = 0;
    for (std::size_t i = n - 1; i-- > lo;) {
        yawMax = std::max(yawMax, p[i].yaw);
        yawMin = std::min(yawMin, p[i].yaw);
        const double dt = p[i + 1].t - p[i].t;
        if (dt > 0)
            speed = std::max(speed, std::abs(p[i + 1].pitch - p[i].pitch) / dt);
        if (i + 1 <= n - 2) {
            // >= and <= keep the earliest index among equal values.
            if (p[i + 1].pitch >= pitchMax) {
                pitchMax = p[i + 1].pitch;
                pitchMaxAt = i + 1;
            }
            if (p[i + 1].pitch <= pitchMin) {
                pitchMin = p[i + 1].pitch;
                pitchMinAt = i + 1;
            }
        }
        if (i <= n - 3)
            m_suffix[i - lo] = {pitchMax, pitchMin, pitchMaxAt, pitchMinAt, yawMax, yawMin, speed};
    }

    // At dense sampling, poses the head passes on its way into a dip would pass as starts
    // before the resting pose does: the nod would fire early, shallower and later than it
    // began, and a half return would count as a nod. Two rules keep the resting pose's claim:
    // a pose reached quickly while heading for the peak is never a start, and a start whose
    // dip is deep enough but has not come back yet holds back every start up to its peak.
    const double newestPitch = p[n - 1].pitch;
    const double nodAmplitude = nodAmplitudeRange.take(settings.nodAmplitude);
    std::size_t heldUntil = 0;
    for (std::size_t i = lo; i + 3 <= n; ++i) {
        if (!(now - p[i].t <= settings.nodWindow) || i < heldUntil)
            continue;
        const Suffix& s = m_suffix[i - lo];
        const double up = s.pitchMax - p[i].pitch;
        const double down = p[i].pitch - s.pitchMin;
        const double depth = std::max(up, down);
        if (!(depth >= nodAmplitude) || !(depth > 0))
            continue;
        if (up != down && reachedHeadingFor(i, up > down))
            continue;
        if (!(std::abs(newestPitch - p[i].pitch) <= nodReturn * depth)) {
            const std::size_t peak = up == down  ? std::min(s.pitchMaxAt, s.pitchMinAt)
                                     : up > down ? s.pitchMaxAt
                                                 : s.pitchMinAt;
            heldUntil = std::max(heldUntil, peak + 1);
            continue;
        }
        if (!(s.yawMax - s.yawMin <= std::max(nodMinYawAllowance, nodYawAllowance * depth)))
            continue;
        if (!(s.speed >= nodSpeed))
            continue;
        return GestureEvent{HeadGesture::nod, p[i].t, now, depth};
    }
    return std::nullopt;
}

// Whether the head arrived at pose i moving towards a peak above (`upwards`) or below it, at a
// speed that is not stillness.
bool GestureDetector::reachedHeadingFor(std::size_t i, bool upwards) const {
    if (i == 0)
        return false;
    const Pose& a = poses()[i - 1];
    const Pose& b = poses()[i];
    const double dt = b.t - a.t;
    const double rise = upwards ? b.pitch - a.pitch : a.pitch - b.pitch;
    return dt > 0 && rise / dt >= stillSpeed;
}

std::optional<GestureEvent> GestureDetector::detectShake(double now) const {
    const std::span<const Pose> history = poses();
    const auto first = std::find_if(history.begin(), history.end(), [&](const Pose& p) {
        return now - p.t <= settings.shakeWindow;
    });
    if (history.end() - first < 4)
        return std::nullopt;

    enum class Direction { none, up, down };
    Direction direction = Direction::none;
    double anchor = first->yaw;
    int swings = 0;
    double largest = 0;
    double pitchMax = first->pitch, pitchMin = first->pitch;
    double peakSpeed = 0;
    const double amplitude = shakeAmplitudeRange.take(settings.shakeAmplitude);

    for (auto it = first + 1; it != history.end(); ++it) {
        const double y = it->yaw;
        pitchMax = std::max(pitchMax, it->pitch);
        pitchMin = std::min(pitchMin, it->pitch);
        const double dt = it->t - (it - 1)->t;
        if (dt > 0)
            peakSpeed = std::max(peakSpeed, std::abs(y - (it - 1)->yaw) / dt);

        switch (direction) {
        case Direction::none:
            if (std::abs(y - anchor) >= amplitude) {
                swings = 1;
                direction = y - anchor > 0 ? Direction::up : Direction::down;
                largest = std::abs(y - anchor);
                anchor = y;
            }
            break;
        case Direction::up:
            if (y > anchor) {
                anchor = y;
            } else if (anchor - y >= amplitude) {
                ++swings;
                direction = Direction::down;
                largest = std::max(largest, anchor - y);
                anchor = y;
            }
            break;
        case Direction::down:
            if (y < anchor) {
                anchor = y;
            } else if (y - anchor >= amplitude) {
                ++swings;
                direction = Direction::up;
                largest = std::max(largest, y - anchor);
                anchor = y;
            }
            break;
        }
    }

    if (swings < shakeSwings)
        return std::nullopt;
    if (!(pitchMax - pitchMin <= shakePitchAllowance * largest))
        return std::nullopt;
    if (!(peakSpeed >= shakeSpeed))
        return std::nullopt;
    return GestureEvent{HeadGesture::shake, first->t, now, largest};
}

std::optional<GestureEvent> GestureDetector::updateTilt(double roll, double time,
                                                        HeadGestureSet enabled) {
    if (!m_rollBaseline) {
        m_rollBaseline = roll;
        return std::nullopt;
    }
    const double rel = AngleMath::wrappedDeltaDegrees(roll, *m_rollBaseline);
    const double magnitude = std::abs(rel);
    const double tiltAngle = tiltAngleRange.take(settings.tiltAngle);

    if (magnitude < neutralBand * tiltAngle) {
        *m_rollBaseline += baselineFollow * rel;
        m_tiltLatched = false;
        m_tiltCandidate.reset();
        m_offNeutralSince.reset();
        return std::nullopt;
    }

    if (!m_offNeutralSince) {
        m_offNeutralSince = time;
    } else if (time - *m_offNeutralSince > rebaselineAfter) {
        // The head has settled at a new neutral.
        resetTiltBaseline(roll);
        return std::nullopt;
    }

    if (!enabled.contains(HeadGesture::tiltLeft) && !enabled.contains(HeadGesture::tiltRight))
        return std::nullopt;
    if (m_tiltLatched)
        return std::nullopt;
    if (!(magnitude >= tiltAngle)) {
        m_tiltCandidate.reset();
        return std::nullopt;
    }

    const HeadGesture direction =
        (rel > 0) != settings.swapTiltDirection ? HeadGesture::tiltRight : HeadGesture::tiltLeft;
    if (!m_tiltCandidate || m_tiltCandidate->gesture != direction) {
        m_tiltCandidate = TiltCandidate{direction, time};
        return std::nullopt;
    }
    if (!(time - m_tiltCandidate->since >= settings.tiltHold))
        return std::nullopt;

    const double since = m_tiltCandidate->since;
    m_tiltLatched = true;
    m_tiltCandidate.reset();
    if (enabled.contains(direction) && time >= m_cooldownUntil)
        return GestureEvent{direction, since, time, magnitude};
    return std::nullopt; // consumed
}

double GestureDetector::relativeRoll(double rollDegrees) const {
    if (!m_rollBaseline)
        return 0;
    return AngleMath::wrappedDeltaDegrees(rollDegrees, *m_rollBaseline);
}

void GestureDetector::resetTiltBaseline(std::optional<double> rollDegrees) {
    m_rollBaseline = rollDegrees;
    m_tiltCandidate.reset();
    m_tiltLatched = false;
    m_offNeutralSince.reset();
}

void GestureDetector::reset() {
    // Keep the reserved room: reset happens while tracking runs.
    clearHistory();
    m_lastReading.reset();
    m_cooldownUntil = minusInfinity;
    m_awaitingStill = false;
    m_stillSince.reset();
    resetTiltBaseline(std::nullopt);
}

} // namespace hovrin
