/*
 * Finds the window under a point in a list of placed frames, counting each lookup whether or not
 * it hits.
 */
#include "app/Platform/sim/ScriptedOwnWindows.h"

#include <utility>

namespace hovrin {

void ScriptedOwnWindows::add(const Rect& frame, OwnWindow window) {
    m_windows.push_back({frame, std::move(window)});
}

void ScriptedOwnWindows::clear() {
    m_windows.clear();
}

std::optional<OwnWindow> ScriptedOwnWindows::windowAt(Vec2 point) {
    ++m_lookups;
    // Walks backwards so that the window added last wins where frames overlap.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (it->frame.contains(point)) {
            return it->window;
        }
    }
    return std::nullopt;
}

} // namespace hovrin
