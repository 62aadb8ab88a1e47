#pragma once

#include "core/Vec2.h"

#include <cstdint>
#include <optional>

namespace hovrin {

// Mouse event types, with the numbers macOS's Quartz event services give them; the controller
// and its tests speak these numbers.
enum class MouseEventType : int {
    leftDown = 1,
    leftUp = 2,
    rightDown = 3,
    rightUp = 4,
    moved = 5,
    leftDragged = 6,
    otherDown = 25,
    otherUp = 26,
};

// Button numbers of mouse events: 0 left, 1 right, 2 centre; higher numbers are extra buttons.
enum class MouseButton : std::uint32_t { left = 0, right = 1, center = 2 };

struct MouseEvent {
    MouseEventType type = MouseEventType::moved;
    Vec2 point;
    MouseButton button = MouseButton::left;
    // 1 for a single click, 2 for the second click of a double click; unset outside clicks.
    std::optional<int> clickState;

    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// Modifier bits of key events, as the key operation of the event synthesizer passes them.
namespace KeyFlags {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t numericPad = 0x200000;
inline constexpr std::uint64_t secondaryFunction = 0x800000;
} // namespace KeyFlags

// The system's input event stream: synthetic events go in at the point where hardware input
// enters, so other applications receive them as ordinary input. Main thread only. Posting has
// no result: an event the system cannot make is dropped.
class InputEvents {
public:
    virtual ~InputEvents() = default;

    virtual void postMouse(const MouseEvent& event) = 0;
    // Pixel amounts of the two wheels; positive vertical scrolls up, positive horizontal left.
    virtual void postPixelScroll(std::int32_t vertical, std::int32_t horizontal) = 0;
    // A key identified by its macOS virtual key code and modifier flags (KeyFlags); a backend
    // turns the pair into the local shortcut of the same meaning.
    virtual void postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) = 0;

    // Where the pointer is now, global top-left coordinates; nullopt when it cannot be read.
    virtual std::optional<Vec2> pointerLocation() const = 0;
    // Where the pointer was at most two calls ago, for a caller that asks at a steady rate: a
    // backend may answer from a query it sent at an earlier call, so such a caller seldom
    // waits for the display server. The first call answers as pointerLocation() does.
    virtual std::optional<Vec2> recentPointerLocation() { return pointerLocation(); }
    // Seconds since the user last pressed a key; our own synthetic keys do not count.
    virtual double secondsSinceLastKeyPress() const = 0;
};

} // namespace hovrin
