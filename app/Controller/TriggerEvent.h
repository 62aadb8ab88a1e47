#pragma once

#include "core/PointerAction.h"
#include "core/Trigger.h"

#include <QUuid>
#include <chrono>

namespace hovrin {

// One dispatched trigger with the action that ran. Every dispatch makes a new id, so the same
// trigger twice in a row is still a change for whoever watches.
struct TriggerEvent {
    QUuid id;
    Trigger trigger = Trigger::nod;
    PointerAction action = PointerAction::none;
    // Wall-clock time of the dispatch.
    std::chrono::system_clock::time_point time;

    friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

} // namespace hovrin
