#include "app/Platform/linux/x11/X11KeyShortcuts.h"

#include "app/Platform/InputEvents.h"

#include <X11/keysym.h>
#include <array>

namespace hovrin {
namespace {

constexpr std::uint64_t chordMask =
    KeyFlags::shift | KeyFlags::control | KeyFlags::option | KeyFlags::command;
constexpr std::uint64_t arrowFlags =
    KeyFlags::control | KeyFlags::numericPad | KeyFlags::secondaryFunction;

const std::array<X11Shortcut, 7>& table() {
    // The most widely shared default of the desktops (GNOME, KDE Plasma, Xfce, Cinnamon) for
    // each meaning. GNOME has no default for one application's windows; KDE's Present Windows
    // for the current application (Control+F7) is the established one.
    // clang-format off
    static const std::array<X11Shortcut, 7> shortcuts{{
        {126, arrowFlags, "Workspace overview", {}, XK_Super_L, "Super (tap)"},
        {125, arrowFlags, "App windows", {XK_Control_L}, XK_F7, "Control+F7"},
        {123, arrowFlags, "Previous workspace", {XK_Control_L, XK_Alt_L}, XK_Left, "Control+Alt+Left"},
        {124, arrowFlags, "Next workspace", {XK_Control_L, XK_Alt_L}, XK_Right, "Control+Alt+Right"},
        {33, KeyFlags::command, "Back", {XK_Alt_L}, XK_Left, "Alt+Left"},
        {30, KeyFlags::command, "Forward", {XK_Alt_L}, XK_Right, "Alt+Right"},
        {23, KeyFlags::command | KeyFlags::shift, "Screenshot", {}, XK_Print, "Print"},
    }};
    // clang-format on
    return shortcuts;
}

} // namespace

std::span<const X11Shortcut> x11Shortcuts() {
    return table();
}

const X11Shortcut* findX11Shortcut(std::uint16_t keyCode, std::uint64_t flags) {
    for (const X11Shortcut& shortcut : table()) {
        if (shortcut.keyCode == keyCode && (shortcut.flags & chordMask) == (flags & chordMask)) {
            return &shortcut;
        }
    }
    return nullptr;
}

} // namespace hovrin
