#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace hovrin {

// How the application's hot keys become X11 key grabs: Mac virtual key codes as keysyms, its
// modifier bits as X modifier masks, and the lock variants each combination must be grabbed
// with. The X values are repeated here so that this header needs no Xlib.
struct X11HotKeyMapping {
    static constexpr unsigned shiftMask = 1u << 0;
    static constexpr unsigned lockMask = 1u << 1;
    static constexpr unsigned controlMask = 1u << 2;
    static constexpr unsigned mod1Mask = 1u << 3; // Alt, where the Mac has Option
    static constexpr unsigned mod4Mask = 1u << 6; // Super, where the Mac has Command

    // The keysym for a Mac key code, or none for a key the table does not know.
    static std::optional<unsigned long> keysym(std::uint32_t keyCode);
    // The X modifier mask for a HotKeyModifier mask, or none when it holds a bit X cannot grab.
    static std::optional<unsigned> modifiers(std::uint32_t mask);
    // The masks to grab so the combination works whatever the state of CapsLock and NumLock:
    // `modifiers` alone and with each lock, without repeats. `numLockMask` is the modifier bit
    // NumLock is mapped to, 0 when it is not mapped.
    static std::vector<unsigned> grabVariants(unsigned modifiers, unsigned numLockMask);
    // A key event's state reduced to what a grab is matched on: the eight modifier bits without
    // the locks (pointer buttons held at the time do not count).
    static unsigned significantState(unsigned state, unsigned numLockMask);
};

} // namespace hovrin
