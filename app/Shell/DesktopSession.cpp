/*
 * Decides between Wayland and X11 from two environment variables. Reading them is kept apart from
 * the decision, which depends only on its arguments.
 */
#include "app/Shell/DesktopSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace hovrin {

namespace {

// Keeps an unset variable (nullopt) apart from an empty one. The view points into the environment
// itself, so use it before the variable changes.
std::optional<std::string_view> variable(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string_view(value);
    }
    return std::nullopt;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

DesktopSession desktopSession(std::optional<std::string_view> waylandDisplay,
                              std::optional<std::string_view> sessionType) {
    // A compositor started from a text console leaves XDG_SESSION_TYPE at "tty" but still
    // sets WAYLAND_DISPLAY for its clients.
    const bool compositor = waylandDisplay && !waylandDisplay->empty();
    // "Wayland" matches as well. An empty display name with type "x11" gives x11.
    const bool wayland = sessionType && equalsIgnoringCase(*sessionType, "wayland");
    return compositor || wayland ? DesktopSession::wayland : DesktopSession::x11;
}

DesktopSession desktopSessionFromEnvironment() {
    return desktopSession(variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE"));
}

} // namespace hovrin
