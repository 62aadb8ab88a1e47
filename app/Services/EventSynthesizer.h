#pragma once

#include "app/Platform/InputEvents.h"
#include "core/Vec2.h"

#include <cstdint>

namespace hovrin {

// Turns the controller's decisions into synthetic input events, posted at once on the calling
// (main) thread. It remembers only whether it holds the left button for a drag.
class EventSynthesizer {
public:
    explicit EventSynthesizer(InputEvents& events) : m_events(events) {}

    EventSynthesizer(const EventSynthesizer&) = delete;
    EventSynthesizer& operator=(const EventSynthesizer&) = delete;

    // Down/up pairs with click states 1 to max(count, 1). Leaves a held drag alone.
    void click(MouseButton button, Vec2 at, int count);
    // A pointer move, or a drag while the left button is held.
    void move(Vec2 to);
    void pressLeft(Vec2 at);
    void releaseLeft(Vec2 at);
    void scroll(std::int32_t vertical, std::int32_t horizontal);
    void tapKey(std::uint16_t keyCode, std::uint64_t flags);

    bool isLeftButtonDown() const { return m_isLeftButtonDown; }

private:
    InputEvents& m_events;
    bool m_isLeftButtonDown = false;
};

} // namespace hovrin
