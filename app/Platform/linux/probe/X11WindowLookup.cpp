#include "app/Platform/linux/probe/X11WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace hovrin {

namespace {

// A reparenting window manager puts a frame or two around each window; nothing nests deeper.
constexpr int maximumDepth = 16;
// Titles longer than this (in 32-bit units) are cut; 4 KiB is far beyond any window title.
constexpr std::uint32_t titleLongs = 1024;

// Every request here takes its error back with the reply and frees it; errors left to the
// event queue would pile up, as nothing reads events on this connection.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_generic_error_t* error = nullptr;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, &error);
    std::free(error);
    const std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::int16_t coordinate(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(std::floor(value), -32768.0, 32767.0));
}

} // namespace

X11WindowLookup::X11WindowLookup(const std::string& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_wmState = internAtom(connection, "WM_STATE");
    m_netWmPid = internAtom(connection, "_NET_WM_PID");
    m_netWmName = internAtom(connection, "_NET_WM_NAME");
    m_utf8String = internAtom(connection, "UTF8_STRING");
}

X11WindowLookup::~X11WindowLookup() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

bool X11WindowLookup::isOpen() const {
    return m_connection && !xcb_connection_has_error(m_connection);
}

std::uint32_t X11WindowLookup::childAt(std::uint32_t parent, std::int16_t x, std::int16_t y) {
    xcb_generic_error_t* error = nullptr;
    // The server's own hit test: mapped children in stacking order, input shapes honoured.
    const xcb_translate_coordinates_cookie_t cookie =
        xcb_translate_coordinates(m_connection, m_root, parent, x, y);
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(m_connection, cookie, &error);
    std::free(error);
    const std::uint32_t child = reply ? reply->child : std::uint32_t{XCB_WINDOW_NONE};
    std::free(reply);
    return child;
}

bool X11WindowLookup::hasProperty(std::uint32_t window, std::uint32_t property) {
    xcb_generic_error_t* error = nullptr;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, &error);
    std::free(error);
    const bool present = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

std::optional<std::int64_t> X11WindowLookup::cardinal(std::uint32_t window,
                                                      std::uint32_t property) {
    xcb_generic_error_t* error = nullptr;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, &error);
    std::free(error);
    std::optional<std::int64_t> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, xcb_get_property_value(reply), sizeof raw);
        value = raw;
    }
    std::free(reply);
    return value;
}

std::optional<std::string> X11WindowLookup::text(std::uint32_t window, std::uint32_t property,
                                                 std::uint32_t type) {
    xcb_generic_error_t* error = nullptr;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, property, type, 0, titleLongs);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, &error);
    std::free(error);
    std::optional<std::string> value;
    if (reply && reply->type != XCB_ATOM_NONE && reply->format == 8) {
        const int length = xcb_get_property_value_length(reply);
        value.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(std::max(length, 0)));
    }
    std::free(reply);
    return value;
}

std::optional<X11WindowInfo> X11WindowLookup::windowAt(Vec2 point) {
    if (!isOpen()) {
        return std::nullopt;
    }
    const std::int16_t x = coordinate(point.x);
    const std::int16_t y = coordinate(point.y);
    const std::uint32_t top = childAt(m_root, x, y);
    if (top == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // The application's window is the one the window manager marked with WM_STATE; without a
    // window manager, or for override-redirect windows, it is the top-level window itself.
    std::uint32_t client = XCB_WINDOW_NONE;
    std::uint32_t current = top;
    for (int depth = 0; depth < maximumDepth && current != XCB_WINDOW_NONE; ++depth) {
        if (hasProperty(current, m_wmState)) {
            client = current;
            break;
        }
        current = childAt(current, x, y);
    }
    if (client == XCB_WINDOW_NONE) {
        client = top;
    }

    X11WindowInfo info;
    info.window = client;
    info.processId = cardinal(client, m_netWmPid);
    if (!info.processId && client != top) {
        info.processId = cardinal(top, m_netWmPid);
    }
    std::optional<std::string> title = text(client, m_netWmName, m_utf8String);
    if (!title) {
        title = text(client, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    }
    info.title = title.value_or("");
    xcb_generic_error_t* error = nullptr;
    const xcb_get_window_attributes_cookie_t cookie =
        xcb_get_window_attributes(m_connection, client);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, cookie, &error);
    std::free(error);
    info.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return info;
}

} // namespace hovrin
