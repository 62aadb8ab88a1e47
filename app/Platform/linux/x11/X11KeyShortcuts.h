#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hovrin {

// The Linux desktop shortcut that stands for one of the controller's system keys.
struct X11Shortcut {
    std::uint16_t keyCode = 0;            // macOS virtual key code
    std::uint64_t flags = 0;              // modifier mask (KeyFlags) sent with it
    std::string_view action;              // what the user asked for
    std::vector<unsigned long> modifiers; // keysyms pressed before the key, released after it
    unsigned long key = 0;                // keysym of the key itself
    std::string_view keys;                // how the shortcut is written for people
};

// Every shortcut: the workspace overview, app windows, previous and next workspace, back, forward,
// screenshot.
std::span<const X11Shortcut> x11Shortcuts();

// The shortcut for a key code and mask, or null. Only the chord bits (shift, control, option,
// command) of the mask are compared: the numeric-pad and function bits describe the arrow keys
// themselves, not a modifier the user holds.
const X11Shortcut* findX11Shortcut(std::uint16_t keyCode, std::uint64_t flags);

} // namespace hovrin
