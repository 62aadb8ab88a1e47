/*
 * Maps each tour step to string literals, so the returned views never dangle.
 */
#include "app/Views/Tour/TourStep.h"

namespace hovrin::TourSteps {

std::string_view name(TourStep step) {
    switch (step) {
    case TourStep::welcome:
        return "welcome";
    case TourStep::permissions:
        return "permissions";
    case TourStep::connect:
        return "connect";
    case TourStep::tryIt:
        return "tryIt";
    case TourStep::done:
        return "done";
    }
    // Reached only by a value outside the enumerators, such as a cast 7, which reads as welcome
    // here too.
    return "welcome";
}

std::string_view progressLabel(TourStep step) {
    switch (step) {
    case TourStep::welcome:
        return "Welcome";
    case TourStep::permissions:
        // Only the three middle pages count as steps, so the number shown equals the enumerator's
        // value.
        return "Step 1 of 3";
    case TourStep::connect:
        return "Step 2 of 3";
    case TourStep::tryIt:
        return "Step 3 of 3";
    case TourStep::done:
        return "All set";
    }
    return "Welcome";
}

} // namespace hovrin::TourSteps
