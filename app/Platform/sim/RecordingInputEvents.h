/*
 * Wraps each posted event in a variant and appends it to one log, so the order between mouse,
 * scroll and key events is kept. The pointer location and idle time are separate fields that
 * posting leaves alone: a posted mouse event does not move the reported pointer.
 */
#pragma once

#include "app/Platform/InputEvents.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace hovrin {

// Keeps every posted event in order; the pointer location and the key idle time are whatever
// the test sets.
class RecordingInputEvents : public InputEvents {
public:
    struct Scroll {
        std::int32_t vertical = 0;
        std::int32_t horizontal = 0;
        // Compares every field, so a test can check a logged scroll against a literal such as
        // Scroll{-3, 0}.
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    struct Key {
        std::uint16_t keyCode = 0;
        std::uint64_t flags = 0;
        bool down = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    using Event = std::variant<MouseEvent, Scroll, Key>;

    void postMouse(const MouseEvent& event) override { m_events.emplace_back(event); }
    void postPixelScroll(std::int32_t vertical, std::int32_t horizontal) override {
        m_events.emplace_back(Scroll{vertical, horizontal});
    }
    void postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) override {
        m_events.emplace_back(Key{keyCode, flags, down});
    }

    std::optional<Vec2> pointerLocation() const override { return m_pointer; }
    double secondsSinceLastKeyPress() const override { return m_keyIdle; }

    // Refers to the live log: a later post may reallocate it and invalidate references to its
    // elements.
    const std::vector<Event>& events() const { return m_events; }
    // Only the mouse events, in order.
    std::vector<MouseEvent> mouseEvents() const;
    // Empties the log only; the pointer location and idle time stay as set.
    void clear() { m_events.clear(); }

    void setPointerLocation(std::optional<Vec2> location) { m_pointer = location; }
    void setSecondsSinceLastKeyPress(double seconds) { m_keyIdle = seconds; }

private:
    std::vector<Event> m_events;
    std::optional<Vec2> m_pointer = Vec2{0, 0};
    double m_keyIdle = 0;
};

} // namespace hovrin
