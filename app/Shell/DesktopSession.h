#pragma once

#include <optional>
#include <string_view>

namespace hovrin {

// The kind of graphical session the process was started in, as its environment tells. In a
// Wayland session an X server is still there (Xwayland), but it sees only its own X11 windows.
enum class DesktopSession { x11, wayland };

// Wayland when WAYLAND_DISPLAY is set to something, or XDG_SESSION_TYPE says "wayland"; unset
// variables are nullopt. Pure, for tests.
DesktopSession desktopSession(std::optional<std::string_view> waylandDisplay,
                              std::optional<std::string_view> sessionType);
// The same from this process's environment.
DesktopSession desktopSessionFromEnvironment();

// What works and what does not when we drive a Wayland session through Xwayland: the start-up
// log line, whole, and the toast shown when tracking starts, which holds one short line: at
// the toast's 14-pixel label it needs well under the 364 pixels the widest toast leaves its
// text, so that other desktops' fonts show it whole too.
inline constexpr std::string_view waylandSessionLogLine =
    "Wayland session: Hovrin reaches it only through Xwayland, so the pointer moves, clicks and "
    "scrolls only over X11 windows and the hot keys work only while an X11 window has the "
    "focus; native Wayland windows see neither. For the whole desktop, choose an X11 session "
    "at login (“GNOME on Xorg”, “Plasma (X11)” or your desktop’s Xorg entry)";
inline constexpr std::string_view waylandSessionToast = "Wayland: only X11 windows respond";

} // namespace hovrin
