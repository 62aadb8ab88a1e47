/*
 * Answers display queries from fields the test sets, and sends change notices through the main
 * loop.
 */
#include "app/Platform/sim/ScriptedDisplays.h"

#include <utility>

namespace hovrin {

ScriptedDisplays::ScriptedDisplays(MainLoop& loop)
    : m_loop(loop), m_handler(std::make_shared<std::function<void()>>()) {}

ScriptedDisplays::~ScriptedDisplays() = default;

std::optional<std::vector<Rect>> ScriptedDisplays::activeDisplayBounds() {
    // Failing queries count as well.
    ++m_queryCount;
    if (m_queryFails) {
        return std::nullopt;
    }
    return m_displays;
}

void ScriptedDisplays::setChangeHandler(std::function<void()> handler) {
    *m_handler = std::move(handler);
}

void ScriptedDisplays::fireChange() {
    // Captures the slot, not the handler, so a handler replaced between the post and the run is
    // the one called.
    m_loop.post([weak = std::weak_ptr(m_handler)] {
        if (auto handler = weak.lock(); handler && *handler) {
            (*handler)();
        }
    });
}

} // namespace hovrin
