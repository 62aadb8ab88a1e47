/*
 * Copies the mouse events out of the mixed log, skipping scrolls and keys and leaving the log
 * unchanged.
 */
#include "app/Platform/sim/RecordingInputEvents.h"

namespace hovrin {

std::vector<MouseEvent> RecordingInputEvents::mouseEvents() const {
    std::vector<MouseEvent> mouse;
    for (const Event& event : m_events) {
        if (const auto* m = std::get_if<MouseEvent>(&event)) {
            mouse.push_back(*m);
        }
    }
    return mouse;
}

} // namespace hovrin
