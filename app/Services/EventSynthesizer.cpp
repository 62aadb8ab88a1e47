/*
 * Translates clicks, moves, drags, scrolls and key taps into calls on InputEvents. pressLeft() and
 * releaseLeft() keep the one piece of state, the held left button, and move() reads it to choose
 * between a drag and a plain move.
 */
#include "app/Services/EventSynthesizer.h"

#include <algorithm>

namespace hovrin {

void EventSynthesizer::click(MouseButton button, Vec2 at, int count) {
    MouseEventType down = MouseEventType::otherDown;
    MouseEventType up = MouseEventType::otherUp;
    if (button == MouseButton::left) {
        down = MouseEventType::leftDown;
        up = MouseEventType::leftUp;
    } else if (button == MouseButton::right) {
        down = MouseEventType::rightDown;
        up = MouseEventType::rightUp;
    }
    // A count of zero or less still clicks once. A count of 2 posts down 1, up 1, down 2, up 2,
    // the rising state marking the second pair as a double click.
    const int clicks = std::max(count, 1);
    for (int state = 1; state <= clicks; ++state) {
        m_events.postMouse({down, at, button, state});
        m_events.postMouse({up, at, button, state});
    }
}

void EventSynthesizer::move(Vec2 to) {
    const auto type = m_isLeftButtonDown ? MouseEventType::leftDragged : MouseEventType::moved;
    m_events.postMouse({type, to, MouseButton::left, std::nullopt});
}

void EventSynthesizer::pressLeft(Vec2 at) {
    // A repeated press is ignored, so every posted drag press is matched by at most one release.
    if (m_isLeftButtonDown) {
        return;
    }
    m_events.postMouse({MouseEventType::leftDown, at, MouseButton::left, std::nullopt});
    m_isLeftButtonDown = true;
}

void EventSynthesizer::releaseLeft(Vec2 at) {
    if (!m_isLeftButtonDown) {
        return;
    }
    m_events.postMouse({MouseEventType::leftUp, at, MouseButton::left, std::nullopt});
    m_isLeftButtonDown = false;
}

void EventSynthesizer::scroll(std::int32_t vertical, std::int32_t horizontal) {
    m_events.postPixelScroll(vertical, horizontal);
}

void EventSynthesizer::tapKey(std::uint16_t keyCode, std::uint64_t flags) {
    m_events.postKey(keyCode, flags, true);
    m_events.postKey(keyCode, flags, false);
}

} // namespace hovrin
