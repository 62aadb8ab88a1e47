/*
 * Builds the phrase by joining the wording of each trigger bound to the action with " or ", in the
 * order the bindings list them.
 */
#include "app/Controller/HowTo.h"

#include <string_view>

namespace hovrin {

namespace {

std::string_view phrase(Trigger trigger) {
    switch (trigger) {
    case Trigger::stemSingle:
        return "press the stem once";
    case Trigger::stemDouble:
        return "press the stem twice";
    case Trigger::stemTriple:
        return "press the stem three times";
    case Trigger::nod:
        return "nod";
    case Trigger::shake:
        return "shake your head";
    case Trigger::tiltLeft:
        return "tilt your head left";
    case Trigger::tiltRight:
        return "tilt your head right";
    case Trigger::dwell:
        return "rest the pointer on it";
    }
    // Reached only by a value outside the cases above.
    return "";
}

} // namespace

std::optional<std::string> howTo(const AppSettings& settings, PointerAction action) {
    std::string text;
    for (Trigger trigger : settings.actions.triggers(action)) {
        if (trigger == Trigger::dwell && !settings.dwell.enabled) {
            continue;
        }
        if (!text.empty()) {
            text += " or ";
        }
        text += phrase(trigger);
    }
    // Also the case when dwell is the only bound trigger and hover click is off, so callers never
    // get an empty phrase.
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace hovrin
