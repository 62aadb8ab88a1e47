/*
 * Judges whether a reading or a turn is physically possible, by bounds that are inclusive.
 */
#include "core/HeadMotionLimits.h"

#include "core/AngleMath.h"

#include <cmath>

namespace hovrin::HeadMotionLimits {

bool isPossibleAttitudeDegrees(double yaw, double pitch, double roll) {
    return std::abs(yaw) <= maxYaw && std::abs(pitch) <= maxPitch && std::abs(roll) <= maxRoll;
}

bool isPossibleAttitude(const MotionSample& sample) {
    // The angle bounds already turn away NaN and infinity, but the time has no bound and needs its
    // own check.
    return std::isfinite(sample.timestamp) &&
           isPossibleAttitudeDegrees(AngleMath::degrees(sample.yaw),
                                     AngleMath::degrees(sample.pitch),
                                     AngleMath::degrees(sample.roll));
}

bool isPossibleTurn(double degrees, double seconds) {
    // Over 0.02 s the limit is 60 degrees.
    return std::abs(degrees) <= maxTurnRate * seconds;
}

} // namespace hovrin::HeadMotionLimits
