/*
 * Compares eight pointer and gesture settings with the ranges their consumers apply and logs a
 * notice for a value that gets bounded. A table built on each check pairs a stored value with its
 * range and the wording for the log. The only state kept between checks is one remembered value
 * per table row, which stops the same value being logged again on the next check.
 */
#include "app/Controller/SettingsRangeReport.h"

#include "app/Controller/ScrollAccumulator.h"
#include "app/Platform/Diagnostics.h"
#include "core/GestureDetector.h"
#include "core/NumberFormat.h"
#include "core/PointerMapper.h"

#include <cmath>
#include <string>

namespace hovrin {

namespace {

// A symmetric range reads as a single bound: -40 to 40 gives "beyond ±" with the upper end, while
// other ranges name both ends.
std::string describe(const SettingRange& range) {
    if (range.low == -range.high) {
        return "beyond ±" + NumberFormat::general(range.high);
    }
    return "outside " + NumberFormat::general(range.low) + " to " +
           NumberFormat::general(range.high);
}

} // namespace

void SettingsRangeReport::check(const PointerSettings& pointer, const GestureSettings& gestures) {
    const std::array<Field, fieldCount> fields{{
        {"pointer", "sensitivity", pointer.sensitivity, PointerMapper::sensitivityRange,
         "the pointer moves"},
        {"pointer", "acceleration", pointer.acceleration, PointerMapper::accelerationRange,
         "the pointer moves"},
        {"pointer", "deadzone", pointer.deadzone, PointerMapper::deadzoneRange,
         "the pointer moves"},
        {"pointer", "scrollSpeed", pointer.scrollSpeed, ScrollAccumulator::scrollSpeedRange,
         "scroll mode scrolls"},
        {"gesture", "nodAmplitude", gestures.nodAmplitude, GestureDetector::nodAmplitudeRange,
         "nods are detected"},
        {"gesture", "shakeAmplitude", gestures.shakeAmplitude, GestureDetector::shakeAmplitudeRange,
         "shakes are detected"},
        {"gesture", "tiltAngle", gestures.tiltAngle, GestureDetector::tiltAngleRange,
         "tilts are detected"},
        {"gesture", "cooldown", gestures.cooldown, GestureDetector::cooldownRange,
         "head gestures pause"},
    }};
    // The row index is the only link between a field and its remembered value, so the table order
    // must be the same on every call.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        checkField(m_reported[i], fields[i]);
    }
}

void SettingsRangeReport::checkField(std::optional<double>& reported, const Field& field) {
    // Not finite, a value is dropped by its consumer rather than bounded (and no document can
    // hold one).
    const double used = field.range.take(field.value);
    // Back in range, the memory is cleared, so a later excursion to the same value is logged
    // again.
    if (!std::isfinite(field.value) || used == field.value) {
        reported.reset();
        return;
    }
    // With scrollSpeed stored as 100, the first check logs that 40 is used and later checks stay
    // silent; a change to 120 logs once more.
    if (reported == field.value) {
        return;
    }
    reported = field.value;
    Diagnostics::log().notice("Stored " + std::string(field.record) + " setting " +
                              std::string(field.name) + " " + NumberFormat::general(field.value) +
                              " is " + describe(field.range) + "; " + std::string(field.consumer) +
                              " as with " + NumberFormat::general(used) +
                              " and the stored value is kept");
}

} // namespace hovrin
